// tarvinel-cli decode [-m 2.0|1.2] [-w N] [-n BYTES] [--lenient] [-f] INPUT [OUTPUT]
#pragma once

#include <cstdint>
#include <string>

#include <tarvinel/codec.hpp>

#include "cli_common.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tarvinel::cli {

class InputSource;

class DecodeCommand {
public:
    explicit DecodeCommand(CLI::App& program);
    bool selected() const;
    int run(const Console& console) const;

private:
    // Wrong usage is refused before standard input is read.
    void checkUsage() const;
    // The header, which names the default output; a text without one is
    // refused.
    EnvelopeInfo readHeaderOf(const InputSource& input, ProgressSink& progress) const;
    DecodeOptions chooseOptions() const;
    OutputChoice chooseOutput(const InputSource& input, const EnvelopeInfo& envelope,
                              const Console& console, FailureSubject& subject) const;
    OutputChoice outputNamedByHeader(const InputSource& input, const EnvelopeInfo& envelope) const;

    CLI::App* command_;
    std::string method_;
    std::string width_;
    std::string byteCount_;
    bool lenient_ = false;
    bool force_ = false;
    std::string input_;
    std::string output_;
    CLI::Option* methodOption_;
    CLI::Option* widthOption_;
    CLI::Option* byteCountOption_;
    CLI::Option* outputOption_;
};

}  // namespace tarvinel::cli

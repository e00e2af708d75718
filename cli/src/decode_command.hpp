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
    // The header, and the footer too when it is needed before the decode.
    EnvelopeInfo readDefaults(const InputSource& input, ProgressSink& progress) const;
    // Decodes in one pass; again by the footer's method when the text does
    // not decode by its header's form and its footer names the other one.
    DecodeResult decode(const InputSource& input, const Destination& destination, DecodeOptions options,
                        ProgressSink& progress) const;
    DecodeOptions chooseOptions(const InputSource& input, const EnvelopeInfo& envelope) const;
    Method chooseMethod(const InputSource& input, const EnvelopeInfo& envelope) const;
    std::int32_t chooseWidth(const InputSource& input, const EnvelopeInfo& envelope) const;
    OutputChoice chooseOutput(const InputSource& input, const EnvelopeInfo& envelope,
                              const Console& console, FailureSubject& subject) const;
    OutputChoice outputNamedByHeader(const InputSource& input, const EnvelopeInfo& envelope) const;
    std::int32_t headerCount(const InputSource& input, const EnvelopeInfo& envelope) const;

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

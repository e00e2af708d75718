// tarvinel-cli encode [-m 2.0|1.2] [-w N] [--name NAME] [--checksum] [-f] INPUT [OUTPUT]
#pragma once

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

class EncodeCommand {
public:
    explicit EncodeCommand(CLI::App& program);
    bool selected() const;
    int run(const Console& console) const;

private:
    EncodeOptions chooseOptions() const;
    OutputChoice chooseOutput(const InputSource& input, const Console& console,
                              FailureSubject& subject) const;

    CLI::App* command_;
    std::string method_ = "2.0";
    std::string width_;
    std::string name_;
    bool checksum_ = false;
    std::string input_;
    std::string output_;
    CLI::Option* widthOption_;
    bool force_ = false;
    CLI::Option* nameOption_;
    CLI::Option* outputOption_;
};

}  // namespace tarvinel::cli

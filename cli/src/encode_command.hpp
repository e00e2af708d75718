// tarvinel-cli encode [-m 2.0|1.2] [-w N] [--name NAME] [--checksum] [--split SIZE] [-o FILE|-c] [-f] INPUT...
#pragma once

#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "cli_common.hpp"
#include "output_options.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tarvinel::cli {

class InputSource;
struct BatchItem;

class EncodeCommand {
public:
    explicit EncodeCommand(CLI::App& program);
    bool selected() const;
    // Inputs given after "--", when this is the command chosen.
    void addInputs(const std::vector<std::string>& inputs);
    int run(const Console& console) const;

private:
    // What the command line alone shows to be wrong, before any input is read.
    void checkUsage() const;
    int runOne(const BatchItem& item, const Console& console) const;
    void checkSplitUsage() const;
    // --split: the input's parts beside it, as a set.
    void writeParts(const BatchItem& item, const InputSource& input, const EncodeOptions& options,
                    const Console& console) const;
    EncodeOptions chooseOptions(const std::string& input) const;
    OutputChoice chooseOutput(const BatchItem& item, const InputSource& input, const Console& console,
                              FailureSubject& subject) const;

    CLI::App* command_;
    std::string method_ = "2.0";
    std::string width_;
    std::string name_;
    std::string split_;
    bool checksum_ = false;
    std::vector<std::string> inputs_;
    CLI::Option* widthOption_;
    CLI::Option* nameOption_;
    CLI::Option* splitOption_;
    OutputOptions output_;
};

}  // namespace tarvinel::cli

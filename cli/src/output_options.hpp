// Where encode and decode write: -o FILE, -c (standard output) or beside
// each input, and -f, the one leave to replace a file, whichever output it
// is. Checked as wrong usage before any input is read.
#pragma once

#include <string>
#include <vector>

#include "cli_common.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tarvinel::cli {

class InputSource;
struct BatchItem;

class OutputOptions {
public:
    // Whether the command writes one output per INPUT or a single one of
    // its own, which its help tells.
    enum class Inputs { EachWritten, None };
    // Adds -o, -c and -f to `command`; `what` names its output in the help
    // ("text", "file").
    void addTo(CLI::App& command, const std::string& what, Inputs inputs = Inputs::EachWritten);

    // -o with several inputs, -o with -c: wrong usage.
    void checkUsage(const std::vector<std::string>& inputs) const;
    bool force() const { return force_; }
    // -c, or -o -: every input's output goes to standard output.
    bool toStandardOutput() const;
    bool named() const;
    // The output -o or -c chose; the subject learns to call standard output
    // so. Only when toStandardOutput() or named().
    OutputChoice chosen(const Console& console, FailureSubject& subject) const;
    // An output beside the input (in its open folder).
    OutputChoice beside(const InputSource& input, const std::string& name, const std::string& shown) const;

private:
    std::string output_;
    bool stdout_ = false;
    bool force_ = false;
    CLI::Option* outputOption_ = nullptr;
};

// Every output of a batch leaves its folder's flush to the batch.
OutputChoice forBatch(OutputChoice output, const BatchItem& item);

}  // namespace tarvinel::cli

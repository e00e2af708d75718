// tarvinel-cli info [--lenient] INPUT...
#pragma once

#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "part_sets.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
}

namespace tarvinel::cli {

struct BatchItem;

class InfoCommand {
public:
    explicit InfoCommand(CLI::App& program);
    bool selected() const;
    // Inputs given after "--", when this is the command chosen.
    void addInputs(const std::vector<std::string>& inputs);
    int run(const Console& console) const;

private:
    int runOne(const BatchItem& item, const Console& console) const;
    bool reportText(const Source& text, std::string fields, bool alone, const Console& console,
                    ProgressSink& progress) const;

    CLI::App* command_;
    // What the texts that are parts of split files say: after the reports
    // of the inputs, how many of each file's parts were given.
    std::string partLine(const Source& text, const EnvelopeInfo& envelope, ProgressSink& progress, bool& damaged) const;
    void reportPartSets(const Console& console) const;

    std::vector<std::string> inputs_;
    mutable std::vector<GatheredPart> parts_;
    bool lenient_ = false;
};

}  // namespace tarvinel::cli

// tarvinel-cli page [-o FILE|-c] [-f]
#pragma once

#include <string>
#include <vector>

#include "output_options.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
}

namespace tarvinel::cli {

class PageCommand {
public:
    explicit PageCommand(CLI::App& program);
    bool selected() const;
    // Words given after "--", when this is the command chosen: it takes none.
    void addInputs(const std::vector<std::string>& inputs) const;
    int run(const Console& console) const;

private:
    CLI::App* command_;
    OutputOptions output_;
};

}  // namespace tarvinel::cli

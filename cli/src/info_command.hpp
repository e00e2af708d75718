// tarvinel-cli info INPUT
#pragma once

#include <string>

#include "run_cli.hpp"

namespace CLI {
class App;
}

namespace tarvinel::cli {

class InfoCommand {
public:
    explicit InfoCommand(CLI::App& program);
    bool selected() const;
    int run(const Console& console) const;

private:
    CLI::App* command_;
    std::string input_;
};

}  // namespace tarvinel::cli

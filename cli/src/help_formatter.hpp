// --help in the layout of the GNU tools: a Usage line per command, a
// paragraph, the operands, the options aligned with their argument names
// (`-w, --width=N`), then the app's footer (examples, exit status).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tarvinel::cli {

class HelpFormatter : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

}  // namespace tarvinel::cli

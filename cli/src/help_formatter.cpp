/*
 * Builds the whole --help text by hand from CLI11's App and Option data. make_help writes the
 * Usage lines (one per subcommand for the program, one for a subcommand), then the description as
 * a paragraph, then optionsOf's tables. The footer comes last. wrapped fills lines for both the
 * paragraph and every table row, and all the tables share one description column.
 */
#include "help_formatter.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

namespace tarvinel::cli {

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kMinTermColumn = 22;

// "Usage: PROGRAM COMMAND [OPTION]... INPUT...".
std::string usageOf(const CLI::App& command, const std::string& program) {
    std::string usage = program + " " + command.get_name() + " [OPTION]...";
    // Only positional options become operands here; every named option is covered by the single
    // [OPTION]... before them.
    for (const CLI::Option* operand : command.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        const std::string name = operand->get_name();
        // A list of operands is checked by its command: at least one.
        if (operand->get_items_expected_max() > 1)
            usage += " " + name + "...";
        else
            usage += " " + (operand->get_required() ? name : "[" + name + "]");
    }
    return usage;
}

// "-w, --width=N" or "    --name=NAME" (long-only options line up with
// the long names of the others).
std::string termOf(const CLI::Option& option) {
    if (option.get_positional()) return option.get_name();
    std::string term;
    // "-x, " is four characters, so an option with no short name gets four spaces and its long
    // name starts in the same column.
    for (const std::string& name : option.get_snames()) term += (term.empty() ? "-" : ", -") + name;
    term = term.empty() ? "    " : term + ", ";
    const auto& longNames = option.get_lnames();
    for (std::size_t i = 0; i < longNames.size(); ++i) term += (i == 0 ? "--" : ", --") + longNames[i];
    const std::string argument = option.get_type_name();
    // The "=ARG" part is added only when the option takes a value (type size not zero) and has a
    // type name, so flags show none.
    if (!argument.empty() && option.get_type_size() != 0) term += "=" + argument;
    return term;
}

// Words of `text` filled into lines that start at `column`, the first line
// continuing `firstLine`.
std::string wrapped(std::string firstLine, const std::string& text, std::size_t column) {
    std::istringstream words(text);
    std::string line = std::move(firstLine);
    std::string out;
    bool lineHasWord = false;
    for (std::string word; words >> word;) {
        // A word never starts a new line while the line holds none, so a single word longer than
        // the room still goes on one line.
        if (lineHasWord && line.size() + 1 + word.size() > kLineWidth) {
            out += line + "\n";
            line = std::string(column, ' ');
            lineHasWord = false;
        }
        // Padding always separates term and text: each row is "  " plus the term, and the column
        // is at least the term's length plus four.
        if (line.size() < column) line.resize(column, ' ');
        line += (lineHasWord ? " " : "") + word;
        lineHasWord = true;
    }
    return out + line + "\n";
}

struct Entry {
    std::string term;
    std::string description;
};

// Where the descriptions start: one column for all the tables of a help.
std::size_t descriptionColumn(const std::vector<Entry>& entries) {
    std::size_t column = kMinTermColumn;
    // For example, a longest term of 20 characters gives column 24; shorter terms keep the floor
    // of kMinTermColumn.
    for (const Entry& entry : entries) column = std::max(column, entry.term.size() + 4);
    return column;
}

std::string table(const std::vector<Entry>& entries, std::size_t column) {
    std::string out;
    for (const Entry& entry : entries) out += wrapped("  " + entry.term, entry.description, column);
    return out;
}

// The command's one-line summary as the paragraph under its Usage line.
std::string paragraphOf(const CLI::App& app) {
    std::string text = app.get_description();
    if (text.empty()) return {};
    // Capitalizes an ASCII lower-case first letter and adds a closing full stop, so the summary
    // reads as a sentence.
    if (text.front() >= 'a' && text.front() <= 'z') text.front() = static_cast<char>(text.front() - 'a' + 'A');
    if (text.back() != '.') text += '.';
    return wrapped({}, text, 0);
}

// Help and version last, as the GNU tools list them.
bool isProgramOption(const CLI::Option* option) {
    const auto& names = option->get_lnames();
    return std::find(names.begin(), names.end(), "help") != names.end() ||
           std::find(names.begin(), names.end(), "version") != names.end();
}

std::string optionsOf(const CLI::App& app) {
    std::vector<Entry> operands;
    std::vector<Entry> options;
    std::vector<Entry> programOptions;
    for (const CLI::Option* option : app.get_options()) {
        Entry entry{termOf(*option), option->get_description()};
        if (option->get_positional()) {
            operands.push_back(std::move(entry));
        } else if (isProgramOption(option)) {
            programOptions.push_back(std::move(entry));
        } else {
            options.push_back(std::move(entry));
        }
    }
    // Help and version are appended after the command's own options; each group keeps the order it
    // was registered in.
    options.insert(options.end(), programOptions.begin(), programOptions.end());
    std::vector<Entry> commands;
    for (const CLI::App* command : app.get_subcommands({})) {
        commands.push_back({command->get_name(), command->get_description()});
    }
    std::vector<Entry> all = operands;
    all.insert(all.end(), options.begin(), options.end());
    all.insert(all.end(), commands.begin(), commands.end());
    const std::size_t column = descriptionColumn(all);

    std::string out;
    if (!commands.empty()) out += "\nCommands:\n" + table(commands, column);
    if (!operands.empty()) out += "\n" + table(operands, column);
    // The Options heading is written even when no options are listed; operands get no heading of
    // their own.
    out += "\nOptions:\n" + table(options, column);
    return out;
}

std::string footerOf(const CLI::App& app) {
    const std::string footer = app.get_footer();
    // A footer gets a blank line before it, and a newline at its end when it lacks one.
    return footer.empty() ? std::string{} : "\n" + footer + (footer.back() == '\n' ? "" : "\n");
}

}  // namespace

std::string HelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    const CLI::App* parent = app->get_parent();
    std::string out;
    if (parent == nullptr) {
        const std::string program = app->get_name();
        const char* lead = "Usage: ";
        // An empty filter lists every subcommand. "Usage: " and "  or:  " are both seven
        // characters, so the usages line up.
        for (const CLI::App* command : app->get_subcommands({})) {
            out += lead + usageOf(*command, program) + "\n";
            lead = "  or:  ";
        }
        out += lead + program + " OPTION\n";
    } else {
        // A subcommand's usage names its parent as the program.
        out += "Usage: " + usageOf(*app, parent->get_name()) + "\n";
    }
    out += paragraphOf(*app);
    return out + optionsOf(*app) + footerOf(*app);
}

}  // namespace tarvinel::cli

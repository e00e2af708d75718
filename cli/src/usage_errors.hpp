// Wrong usage found while the command line is parsed, worded as the GNU
// tools word it: "unrecognized option '--bogus'", "unknown command 'frob'".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace tarvinel::cli {

// What is wrong with the word where the command belongs (argv[1]), or
// nothing when it is a command or an option the program itself takes.
std::optional<std::string> commandWordProblem(int argc, const char* const* argv,
                                              const std::vector<std::string>& commands);

// The command closest to a mistyped word (at most two edits away), or empty.
std::optional<std::string> nearestCommand(std::string_view word, const std::vector<std::string>& commands);

// Arguments a command does not take (left over by a parse that allows
// extras): UsageError naming the first.
void refuseExtras(const CLI::App& command);

// The command line cut at "--", which ends the options: what comes after
// it is a list of inputs, whatever it looks like ("-rf.dat"). A "--" that
// is the value of an option before it ("--name --") ends nothing.
struct SplitArguments {
    std::vector<const char*> options;   // argv up to the "--", for the parser
    std::vector<std::string> operands;  // after it
};
SplitArguments splitAtEndOfOptions(int argc, const char* const* argv, const CLI::App& program);

// One line for a parse error of CLI11.
std::string usageMessageFor(const CLI::ParseError& error);

}  // namespace tarvinel::cli

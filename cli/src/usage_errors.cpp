/*
 * Words wrong usage the way GNU tools do, both before and after CLI11 parses the command line.
 * commandWordProblem looks only at argv[1] and, for a mistyped command, offers the nearest one by
 * an edit distance that counts a swap of neighbours as one edit. splitAtEndOfOptions cuts argv at
 * the "--" that ends the options, so the parser never sees the inputs after it. refuseExtras words
 * what a permissive parse left over, and usageMessageFor rewords CLI11's own errors. No function
 * keeps any state.
 */
#include "usage_errors.hpp"

#include <algorithm>
#include <numeric>

#include "cli_common.hpp"

namespace tarvinel::cli {

namespace {

// nearestCommand starts its best distance one above this, so only distances 0 to 2 can be
// suggested.
constexpr std::size_t kMaxSuggestionDistance = 2;

// A lone "-" is no option: it names standard input as an INPUT.
bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// getopt's words: a long option unrecognized, a short one invalid.
std::string unknownOption(std::string_view argument) {
    // For "--bogus=3" only "--bogus" is named. When there is no '=', find returns npos and substr
    // keeps the whole word.
    if (argument.starts_with("--")) {
        const std::string_view name = argument.substr(0, argument.find('='));
        return "unrecognized option '" + std::string{name} + "'";
    }
    // Only the letter after the dash is named: "-xyz" gives "invalid option -- 'x'". Both callers
    // check looksLikeOption first, so that letter exists.
    return "invalid option -- '" + std::string{argument.substr(1, 1)} + "'";
}

// These come before any command, so such an argv[1] leaves nothing to object to.
bool isProgramOption(std::string_view argument) {
    return argument == "-h" || argument == "--help" || argument == "--version";
}

// Edits (insert, delete, replace, swap of neighbours) from a to b.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row 0 and
    // column 0 hold pure inserts or deletes.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
            // Two swapped neighbours cost one edit, not two: "ecnode" is 1 from "encode".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

// A command wins only if it is strictly nearer than the best so far, so on a tie the earlier
// command in the list is kept. The size bound rules out short commands: for "info" (4 letters) the
// distance must be below 4/2+1 = 3. For "decode" (6 letters) it must be below 4, and
// kMaxSuggestionDistance lowers that to 2.
std::optional<std::string> nearestCommand(std::string_view word, const std::vector<std::string>& commands) {
    std::optional<std::string> nearest;
    std::size_t best = kMaxSuggestionDistance + 1;
    for (const std::string& command : commands) {
        const std::size_t distance = editDistance(word, command);
        // A word must keep more than it loses to count as a typing mistake.
        if (distance < best && distance < command.size() / 2 + 1) {
            best = distance;
            nearest = command;
        }
    }
    return nearest;
}

std::optional<std::string> commandWordProblem(int argc, const char* const* argv,
                                              const std::vector<std::string>& commands) {
    // Only the program name was given.
    if (argc < 2) return "missing command (encode, decode or info)";
    const std::string_view word = argv[1];
    if (isProgramOption(word)) return std::nullopt;
    if (looksLikeOption(word)) return unknownOption(word);
    // An exact command never reaches nearestCommand.
    if (std::find(commands.begin(), commands.end(), word) != commands.end()) return std::nullopt;
    std::string problem = "unknown command '" + std::string{word} + "'";
    // "decdoe" is one swap from "decode", so the line gains "; did you mean 'decode'?".
    if (const auto nearest = nearestCommand(word, commands)) problem += "; did you mean '" + *nearest + "'?";
    return problem;
}

// remaining() holds what the parser did not consume. Only the first word is named, so the error
// stays one line.
void refuseExtras(const CLI::App& command) {
    const std::vector<std::string> extras = command.remaining();
    if (extras.empty()) return;
    const std::string& first = extras.front();
    if (looksLikeOption(first)) throw UsageError(unknownOption(first));
    throw UsageError("extra operand '" + first + "'");
}

namespace {

// An option of `command` that takes the next word as its value.
bool takesNextWord(const CLI::App& command, std::string_view word) {
    // "--name=x" carries its value inside it, so a "--" after it is not that value. A word without
    // a leading '-' is no option at all.
    if (!looksLikeOption(word) || word.find('=') != std::string_view::npos) return false;
    const CLI::Option* option = command.get_option_no_throw(std::string{word});
    // An unknown option gives null. A flag expects no value (min 0), so a "--" after a flag still
    // ends the options.
    return option != nullptr && option->get_expected_min() > 0;
}

}  // namespace

// The command is found by matching argv[1] to a subcommand's name. Without one, no "--" ends
// anything and every word goes to the parser. Example: in "decode --name -- x", the "--" is the
// value of --name, so all four words stay options. In "decode -- -rf.dat", "-rf.dat" becomes an
// operand.
SplitArguments splitAtEndOfOptions(int argc, const char* const* argv, const CLI::App& program) {
    SplitArguments split;
    const CLI::App* command = nullptr;
    for (const CLI::App* candidate : program.get_subcommands({}))
        if (argc > 1 && candidate->get_name() == argv[1]) command = candidate;
    int i = 0;
    for (; i < argc; ++i) {
        const std::string_view word = argv[i];
        // i >= 2 keeps argv[i - 1] at or after the command word.
        if (command != nullptr && i >= 2 && word == "--" && !takesNextWord(*command, argv[i - 1])) break;
        split.options.push_back(argv[i]);
    }
    // ++i skips the "--" itself. When none was found, i is already argc and the loop adds nothing.
    for (++i; i < argc; ++i) split.operands.emplace_back(argv[i]);
    return split;
}

std::string usageMessageFor(const CLI::ParseError& error) {
    const std::string message = error.what();
    // "INPUT is required" becomes "missing operand INPUT", the text up to the first blank.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        // "INPUT is required"
        return "missing operand " + message.substr(0, message.find(' '));
    }
    // "--width: 1 required N missing" becomes "option '--width' requires an argument".
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // "--width: 1 required N missing"
        return "option '" + message.substr(0, message.find(':')) + "' requires an argument";
    }
    // Any other parse error keeps CLI11's own words.
    return message;
}

}  // namespace tarvinel::cli

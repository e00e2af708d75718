// decode --lenient on damaged texts: what is written, what is told on
// standard error, and the exit status (0 sound, 3 recovered from damage).
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// One damage scenario: encoder options, the function that damages the text, and the expected exit
// status, exact standard error, output size and count of leading bytes that must match the
// original.
struct RecoveryCase {
    std::string label;
    std::vector<std::string> encodeOptions;
    // Turns the encoder's text into the damaged one.
    std::string (*damage)(const std::string& text);
    int status;
    std::string err;
    std::size_t bytesWritten;
    std::size_t asEncoded;  // leading bytes that must be the original's
};

// Names each parameterized case by its label in test output.
void PrintTo(const RecoveryCase& param, std::ostream* out) { *out << param.label; }

std::string asIs(const std::string& text) { return text; }

// The text cut after its header and 20 data lines plus 30 characters.
std::string truncated(const std::string& text) {
    std::size_t at = 0;
    for (int i = 0; i < 21; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(0, at + 30);
}

std::string quotedInAReply(const std::string& text) {
    std::string out = "El lunes, Ana escribió:\r\n";
    for (const auto& line : crlfLines(text)) out += "> " + line + "\r\n";
    return out;
}

// Indented by a tab: the finding quotes the tab, escaped.
std::string indented(const std::string& text) {
    std::string out;
    for (const auto& line : crlfLines(text)) out += "\t" + line + "\r\n";
    return out;
}

std::string oneCharacterAltered(const std::string& text) {
    // The character at index 10 of line index 3 becomes 'j' if it was 'k' and 'k' otherwise, so
    // the text always changes.
    auto lines = crlfLines(text);
    lines[3][10] = lines[3][10] == 'k' ? 'j' : 'k';
    return joinLines(lines);
}

std::string characterOutside(const std::string& text) {
    auto lines = crlfLines(text);
    lines[5][3] = '\xE9';
    return joinLines(lines);
}

// What a mail or chat program leaves after a line's groups: a tag, a soft
// line break.
std::string junkAfterGroups(const std::string& text) {
    auto lines = crlfLines(text);
    lines[4] += "<br>";
    lines[9] += "=";
    return joinLines(lines);
}

class RecoveryCommand : public CliTest, public ::testing::WithParamInterface<RecoveryCase> {};

// The input is 5005 random bytes from seed 3; the source is removed after encoding, leaving only
// the damaged text. Standard error is compared whole, and only the first asEncoded bytes of the
// output must match the original, so bytes after the damage may differ.
TEST_P(RecoveryCommand, WritesWhatItRecoversAndTellsWhy) {
    const RecoveryCase& param = GetParam();
    const std::string original = randomBytes(5005, 3);
    encodeOk("data.bin", original, param.encodeOptions, "data.trv");
    fs::remove("data.bin");
    writeFile("data.trv", param.damage(readFile("data.trv")));

    const CliRun run = runTool({"decode", "--lenient", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(run.status, param.status);
    EXPECT_EQ(run.err, param.err);
    const std::string back = readFile("back.bin");
    EXPECT_EQ(back.size(), param.bytesWritten);
    EXPECT_TRUE(back.substr(0, param.asEncoded) == original.substr(0, param.asEncoded));
}

// Status 0 is expected only where the checksum confirms the recovered bytes; every other recovery
// from damage exits 3. Where asEncoded is below 5005, bytes after that prefix may differ.
INSTANTIATE_TEST_SUITE_P(
    Damages, RecoveryCommand,
    ::testing::Values(
        RecoveryCase{"SoundText", {"--checksum"}, asIs, 0, "", 5005, 5005},
        RecoveryCase{"Truncated",
                     {},
                     truncated,
                     3,
                     "tarvinel-cli: data.trv: line 22: 30 characters where 64 were expected, data read across "
                     "line ends\ntarvinel-cli: data.trv: line 22: text ends early: 1,053 of 5,005 bytes recovered\n",
                     1053,
                     1053},
        RecoveryCase{"QuotedInAReply",
                     {"--checksum"},
                     quotedInAReply,
                     0,  // the checksum confirms the bytes: the damage was in transit only
                     "tarvinel-cli: data.trv: line 2: envelope quoted with \"> \", quote marks dropped\n"
                     "tarvinel-cli: data.trv: checksum ok: the recovered bytes are exact\n",
                     5005,
                     5005},
        RecoveryCase{"IndentedByATab",
                     {"-m", "1.2"},
                     indented,
                     3,
                     "tarvinel-cli: data.trv: line 1: envelope quoted with \"\\x09\", quote marks dropped\n",
                     5005,
                     5005},
        RecoveryCase{"AlteredUnderAChecksum",
                     {"--checksum", "-m", "1.2"},
                     oneCharacterAltered,
                     3,
                     "tarvinel-cli: data.trv: line 83: checksum mismatch: the text was altered\n",
                     5005,
                     2 * 63},
        RecoveryCase{"JunkAfterGroups",
                     {"--checksum"},
                     junkAfterGroups,
                     0,
                     "tarvinel-cli: data.trv: line 5: 68 characters where 64 were expected, the 4 after its groups "
                     "passed over, data read line by line\n"
                     "tarvinel-cli: data.trv: line 10: 1 more line of another length, read line by line\n"
                     "tarvinel-cli: data.trv: data read line by line: the pad bytes, the byte count and the checksum "
                     "confirm it\n"
                     "tarvinel-cli: data.trv: checksum ok: the recovered bytes are exact\n",
                     5005,
                     5005},
        RecoveryCase{"CharacterOutsideTheAlphabet",
                     {"-m", "1.2"},
                     characterOutside,
                     3,
                     "tarvinel-cli: data.trv: line 6: character 0xE9 outside the alphabet, group taken as "
                     "damaged\n",
                     5005,
                     4 * 63}),
    [](const auto& info) { return info.param.label; });

// info --lenient reports the recovery decode would make for the same junk after groups; the text
// has no checksum, so the confirmation names only the pad bytes and the byte count.
TEST_F(CliTest, InfoTellsTheReadingRecoveryTakes) {
    encodeOk("data.bin", randomBytes(5005, 3), {}, "data.trv");
    writeFile("data.trv", junkAfterGroups(readFile("data.trv")));
    const CliRun run = runTool({"info", "--lenient", "data.trv"});
    EXPECT_NE(run.out.find("recovered: 5005 of 5005 bytes\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("problem: data read line by line: the pad bytes and the byte count confirm it\n"),
              std::string::npos)
        << run.out;
}

// Without --lenient, a quoted text is refused with status 1 and no output file is created.
TEST_F(CliTest, StrictDecodingStillRefusesAQuotedText) {
    encodeOk("data.bin", randomBytes(300), {}, "data.trv");
    writeFile("data.trv", quotedInAReply(readFile("data.trv")));
    const CliRun run = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists("back.bin"));
}

// The byte count is read by one rule, whatever the mode and wherever the
// header stands: a count that is no number is refused, quoted or not.
TEST_F(CliTest, ACountThatIsNoNumberIsRefusedQuotedOrNot) {
    for (const bool quoted : {false, true}) {
        SCOPED_TRACE(quoted ? "quoted" : "at the line's start");
        encodeOk("data.bin", randomBytes(300), {}, "data.trv");
        auto lines = crlfLines(readFile("data.trv"));
        lines.front() = "*** INICIO *** data.bin *** 300x Bytes *** 4 De Ancho ***";
        const std::string text = joinLines(lines);
        writeFile("data.trv", quoted ? quotedInAReply(text) : text);
        const CliRun run = runTool({"decode", "--lenient", "-o", "back.bin", "data.trv"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: data.trv: '300x' is not a valid integer value\n");
        EXPECT_FALSE(fs::exists("back.bin"));
    }
}

TEST_F(CliTest, NothingToRecoverFailsWithoutOutput) {
    encodeOk("data.bin", randomBytes(300), {}, "data.trv");
    writeFile("data.trv", truncated(readFile("data.trv")).substr(0, 70));
    const CliRun run = runTool({"decode", "--lenient", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tarvinel-cli: data.trv: line 2: 12 characters where 64 were expected, data read across line ends\n"
              "tarvinel-cli: data.trv: Line 2: text ends early: nothing to recover\n");
    EXPECT_FALSE(fs::exists("back.bin"));
}

}  // namespace
}  // namespace tarvinel::cli::testing

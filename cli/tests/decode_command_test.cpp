/*
 * Drives the decode command on texts that are encoded and then edited by hand, line by line. These
 * show where decode takes its method, width, byte count and output name: from the footer, the
 * header or the command line. The tests also cover how lenient decoding differs from strict, and
 * when an existing or appearing output is refused. Each refusal is checked to leave the folder as
 * it was and to write nothing to standard output. DecodeTest encodes original_ to data.trv and
 * then removes data.bin, so a decode's default output, named by the header, starts free.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Texts whose envelope is edited by hand, to show which field decode reads.
class DecodeTest : public CliTest {
protected:
    // 1000 bytes span many data lines; the lenient test depends on that, with 52 bytes per line.
    std::string original_ = randomBytes(1000, 7);

    // Returns the text's lines without their CRLF: the header first, the footer last.
    std::vector<std::string> encodedLines(const std::vector<std::string>& options) {
        encodeOk("data.bin", original_, options, "data.trv");
        fs::remove("data.bin");
        return crlfLines(readFile("data.trv"));
    }

    // Puts the edited lines back in place of data.trv.
    void writeText(const std::vector<std::string>& lines) { writeFile("data.trv", joinLines(lines)); }
};

TEST_F(DecodeTest, MethodWidthAndCountComeFromTheEnvelope) {
    // decode is given no option in any round, so method and width must be read from the envelope.
    const std::vector<std::vector<std::string>> encodings{{}, {"-w", "1"}, {"-w", "3"}, {"-w", "5"}, {"-m", "1.2"}};
    for (const auto& options : encodings) {
        SCOPED_TRACE(::testing::PrintToString(options));
        encodedLines(options);
        const CliRun run = runTool({"decode", "data.trv"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The default output takes the header's name. Removing it keeps the next round's default
        // output free.
        EXPECT_EQ(readFile("data.bin"), original_);
        fs::remove("data.bin");
    }
}

TEST_F(DecodeTest, WithoutFooterTheHeaderFormTellsTheMethod) {
    for (const auto& options :
         {std::vector<std::string>{"-m", "2.0", "-w", "2"}, std::vector<std::string>{"-m", "1.2"}}) {
        SCOPED_TRACE(options[1]);
        auto lines = encodedLines(options);
        // Drops the footer, which is the last line.
        lines.pop_back();
        writeText(lines);
        // -f because back.bin already exists from the first round.
        const CliRun run = runTool({"decode", "-f", "-o", "back.bin", "data.trv"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile("back.bin"), original_);
    }
}

TEST_F(DecodeTest, AFooterNamingAnotherMethodFallsBackToTheHeaderForm) {
    auto lines = encodedLines({"-m", "1.2"});
    // The footer names an unknown method, so decode falls back to the 1.2 form of the header.
    lines.back() = "*** FINAL *** data.bin *** Codificado en Tarvinel 9.9 ***";
    writeText(lines);
    const CliRun run = runTool({"decode", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, TheFooterMethodWinsOverTheHeaderForm) {
    // A 2.0 header form with a 1.2 footer: decoding as 2.0 fails, and the
    // decode by the footer's method follows. Standard output shows that the
    // failed decode wrote nothing: a text of one line (7 bytes) has the
    // length of a 2.0 line too, and gets as far as its footer.
    for (const std::size_t size : {std::size_t{1000}, std::size_t{7}}) {
        original_ = randomBytes(size, 3);
        auto lines = encodedLines({"-m", "1.2"});
        // Appending the width part gives the header the 2.0 form over 1.2 data.
        lines.front() += "4 De Ancho ***";
        writeText(lines);
        // The trace shows the line count, which tells the two sizes apart.
        SCOPED_TRACE(lines.size());
        const CliRun toFile = runTool({"decode", "-o", "back.bin", "data.trv"});
        ASSERT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(readFile("back.bin"), original_);
        const CliRun toStdout = runTool({"decode", "-c", "data.trv"});
        ASSERT_EQ(toStdout.status, 0) << toStdout.err;
        // The data descriptor would hold the failed 2.0 attempt's bytes ahead of the real ones if
        // that attempt had written any.
        EXPECT_EQ(toStdout.data, original_);
        fs::remove("back.bin");
    }
}

TEST_F(DecodeTest, AMethod20TextUnderAMethod12HeaderDecodesByItsFooter) {
    auto lines = encodedLines({"-w", "4"});
    // Cutting the width part leaves the 1.2 form of the header over data encoded by 2.0 at width
    // 4.
    lines.front().erase(lines.front().size() - std::string("4 De Ancho ***").size());
    writeText(lines);
    // The header's form says 1.2 and holds no width: the footer's method
    // needs one from the command line.
    const CliRun refused = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvinel-cli: data.trv: the header holds no width from 1 to 5; give one with -w\n");
    EXPECT_FALSE(fs::exists("back.bin"));

    const CliRun run = runTool({"decode", "-w", "4", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, NoKnownMethodAsksForOne) {
    auto lines = encodedLines({});
    // Together with the footer below, the envelope leaves no method decode knows.
    lines.front() = "*** INICIO *** data.bin *** 1000 Bytes *** 4 De Ancho **";
    lines.back() = "*** FINAL *** data.bin *** Codificado en Tarvinel 9.9 ***";
    writeText(lines);

    const CliRun refused = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvinel-cli: data.trv: the text names no known method; choose one with -m\n");
    EXPECT_FALSE(fs::exists("back.bin"));

    // Method and width are both given by hand. The default encode used width 4, as its header
    // shows.
    const CliRun chosen = runTool({"decode", "-m", "2.0", "-w", "4", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, WidthComesFromTheHeaderUnlessGiven) {
    auto lines = encodedLines({"-w", "3"});
    // A width digit that disagrees with the data lines shows that it is read.
    lines.front().replace(lines.front().size() - 14, 1, "2");
    writeText(lines);
    // Trusting the header, decode reads width 2, which the width-3 data lines do not fit.
    EXPECT_EQ(runTool({"decode", "-o", "back.bin", "data.trv"}).status, 1);
    EXPECT_FALSE(fs::exists("back.bin"));

    const CliRun given = runTool({"decode", "-w", "3", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, AHeaderWithoutAWidthDigitNeedsMinusW) {
    // "0" and "6" lie outside 1 to 5, and "x" is no digit; all three get the same refusal.
    for (const std::string digit : {"0", "6", "x"}) {
        SCOPED_TRACE(digit);
        auto lines = encodedLines({"-w", "4"});
        lines.front().replace(lines.front().size() - 14, 1, digit);
        writeText(lines);
        const CliRun refused = runTool({"decode", "-o", "back.bin", "data.trv"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "tarvinel-cli: data.trv: the header holds no width from 1 to 5; give one with -w\n");
        EXPECT_FALSE(fs::exists("back.bin"));
        ASSERT_EQ(runTool({"decode", "-w", "4", "-o", "back.bin", "data.trv"}).status, 0);
        EXPECT_EQ(readFile("back.bin"), original_);
        // Removed so the next round's -o output does not already exist.
        fs::remove("back.bin");
    }
}

TEST_F(DecodeTest, ByteCountComesFromTheHeaderUnlessGiven) {
    auto lines = encodedLines({});
    // Strict decoding holds the pad bytes to the count: a wrong count fails.
    lines.front() = "*** INICIO *** data.bin *** 990 Bytes *** 4 De Ancho ***";
    writeText(lines);
    EXPECT_EQ(runTool({"decode", "-o", "back.bin", "data.trv"}).status, 1);
    EXPECT_FALSE(fs::exists("back.bin"));

    // -n overrides the header's count.
    const CliRun given = runTool({"decode", "-n", "1000", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, LenientModeRecoversWhatStrictModeRefuses) {
    auto lines = encodedLines({});
    lines[2][5] = '\x7f';  // outside the method's alphabet
    writeText(lines);

    const CliRun strict = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find("Line 3"), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists("back.bin"));

    const CliRun lenient = runTool({"decode", "--lenient", "-o", "back.bin", "data.trv"});
    // Status 3 is kExitRecovered: bytes were written from a damaged text.
    ASSERT_EQ(lenient.status, 3) << lenient.err;
    EXPECT_EQ(lenient.err,
              "tarvinel-cli: data.trv: line 3: character 0x7F outside the alphabet, group taken as damaged\n");
    const std::string recovered = readFile("back.bin");
    ASSERT_EQ(recovered.size(), original_.size());
    // 4 groups of 13 bytes per line: only the bytes of the damaged line may differ.
    EXPECT_EQ(recovered.substr(0, 52), original_.substr(0, 52));
    EXPECT_EQ(recovered.substr(104), original_.substr(104));
}

TEST_F(DecodeTest, LenientModeWithASmallerCountKeepsTheStart) {
    encodedLines({});
    // Taking fewer bytes than the text holds is no damage: the status is 0, not 3, and the first
    // 100 bytes come back.
    const CliRun run = runTool({"decode", "--lenient", "-n", "100", "-c", "data.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.data, original_.substr(0, 100));
}

TEST_F(DecodeTest, DefaultOutputIsTheHeaderNameInTheInputsFolder) {
    fs::create_directories("mail");
    // The text lies in mail/; its header names data.bin.
    encodeOk("data.bin", original_, {}, "mail/attachment.trv");
    fs::remove("data.bin");
    const CliRun run = runTool({"decode", "mail/attachment.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("mail/data.bin"), original_);
    // The output lands beside the input, not in the current folder.
    EXPECT_FALSE(fs::exists("data.bin"));
}

TEST_F(DecodeTest, AHeaderNameNeverLeavesTheInputsFolder) {
    // Names with backslash folders keep only their last part, inside the input's folder, whether
    // they climb with ".." or name a drive.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"..\\..\\escape.bin", "mail/escape.bin"},
        {"C:\\Users\\ana\\informe.pdf", "mail/informe.pdf"},
    };
    fs::create_directories("mail");
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        // encodeOk replaces data.bin and mail/text.trv each round, since it passes -f.
        encodeOk("data.bin", original_, {"--name", name}, "mail/text.trv");
        const CliRun run = runTool({"decode", "mail/text.trv"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(expected), original_);
        // Removed so the next case's default output is free.
        fs::remove(expected);
    }
}

TEST_F(DecodeTest, AHeaderNamedDashIsAFileNotStandardOutput) {
    encodeOk("data.bin", original_, {"--name", "-"}, "text.trv");
    const CliRun run = runTool({"decode", "text.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The header name "-" becomes a file named "_", not standard output; the error line tells the
    // user the new name.
    EXPECT_EQ(run.data, "");
    EXPECT_EQ(run.err, "tarvinel-cli: wrote _ (the text names it -)\n");
    EXPECT_EQ(readFile("_"), original_);

    const CliRun again = runTool({"decode", "text.trv"});
    // The second run finds "_" and refuses it without -f, as with any other default output.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tarvinel-cli: _ exists; use -f to replace it\n");
}

TEST_F(DecodeTest, AHeaderWithoutAUsableNameNeedsAnOutput) {
    // An empty name, "." and "..".
    for (const std::string name : {"", ".", ".."}) {
        SCOPED_TRACE(name);
        // Such names are refused by encode; a text made elsewhere may hold them.
        encodeOk("data.bin", original_, {"--name", "NAME"}, "text.trv");
        std::string text = readFile("text.trv");
        // Each " NAME " in the text, in both header and footer, gets the bad name between its
        // blanks. The search restarts from the beginning each time and ends once none is left.
        for (std::size_t at; (at = text.find(" NAME ")) != std::string::npos;) text.replace(at + 1, 4, name);
        writeFile("text.trv", text);
        // A snapshot of the folder, to show that the refusal creates nothing.
        const auto before = folderEntries(".");
        const CliRun refused = runTool({"decode", "text.trv"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "tarvinel-cli: text.trv: the header names no usable file name; give -o FILE\n");
        EXPECT_EQ(folderEntries("."), before);

        ASSERT_EQ(runTool({"decode", "-f", "-o", "named.bin", "text.trv"}).status, 0);
        EXPECT_EQ(readFile("named.bin"), original_);
    }
}

TEST_F(DecodeTest, AnExistingDefaultOutputIsReplacedOnlyWithForce) {
    encodedLines({});
    writeFile("data.bin", "keep me");

    const CliRun refused = runTool({"decode", "data.trv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvinel-cli: data.bin exists; use -f to replace it\n");
    EXPECT_EQ(readFile("data.bin"), "keep me");
    // Only the two files remain, so no temporary was left behind.
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "data.trv"}));

    // Both spellings of the flag replace the file.
    for (const std::string flag : {"-f", "--force"}) {
        writeFile("data.bin", "keep me");
        const CliRun forced = runTool({"decode", flag, "data.trv"});
        ASSERT_EQ(forced.status, 0) << forced.err;
        EXPECT_EQ(readFile("data.bin"), original_);
    }
}

// Polled between blocks, as the run goes: puts a file where the default
// output will go, as another program could while a long text decodes.
bool plantDefaultOutput() {
    // Used as the interrupt poll, so it runs between blocks after the run has started. It plants
    // the file only when it is missing and returns false, so the run is never cancelled.
    if (!fs::exists("data.bin")) writeFile("data.bin", "appeared meanwhile");
    return false;
}

TEST_F(DecodeTest, ADefaultOutputThatAppearsDuringTheRunIsNotReplaced) {
    encodedLines({});
    RunOptions racing;
    racing.interrupted = plantDefaultOutput;
    const CliRun refused = runTool({"decode", "data.trv"}, racing);
    EXPECT_EQ(refused.status, 1);
    // The output is refused even though it did not exist when the run began.
    EXPECT_EQ(refused.err, "tarvinel-cli: data.bin exists; use -f to replace it\n");
    EXPECT_EQ(readFile("data.bin"), "appeared meanwhile");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "data.trv"}));

    fs::remove("data.bin");
    // The planted file appears again during this run, and -f replaces it.
    const CliRun forced = runTool({"decode", "-f", "data.trv"}, racing);
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile("data.bin"), original_);
}

TEST_F(DecodeTest, AnExplicitOutputIsReplacedOnlyWithForce) {
    encodedLines({});
    writeFile("back.bin", "older contents");
    const CliRun refused = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvinel-cli: back.bin exists; use -f to replace it\n");
    EXPECT_EQ(readFile("back.bin"), "older contents");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"back.bin", "data.trv"}));

    const CliRun run = runTool({"decode", "-f", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(DecodeTest, ThroughStandardStreams) {
    for (const std::string method : {"2.0", "1.2"}) {
        SCOPED_TRACE(method);
        encodedLines({"-m", method});
        RunOptions piped;
        piped.standardInput = readFile("data.trv");
        // With standard input and no OUTPUT, the data go to the data descriptor.
        const CliRun fromStdin = runTool({"decode", "-"}, piped);
        ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
        EXPECT_EQ(fromStdin.data, original_) << "stdin without OUTPUT goes to stdout";

        const CliRun fileToStdout = runTool({"decode", "-c", "data.trv"});
        ASSERT_EQ(fileToStdout.status, 0) << fileToStdout.err;
        EXPECT_EQ(fileToStdout.data, original_);
        // Decoded data never go to the text stream.
        EXPECT_EQ(fileToStdout.out, "");

        // -f because back.bin already exists from the first round.
        const CliRun stdinToFile = runTool({"decode", "-f", "-o", "back.bin", "-"}, piped);
        ASSERT_EQ(stdinToFile.status, 0) << stdinToFile.err;
        EXPECT_EQ(readFile("back.bin"), original_);
    }
}

TEST_F(DecodeTest, TextsWithoutEnvelopeFailAndCreateNothing) {
    // An empty text, plain mail text, and a header with no data lines or footer.
    const std::vector<std::string> texts{
        "",
        "just some mail text\r\nwith two lines\r\n",
        "*** INICIO *** data.bin *** 3 Bytes *** 4 De Ancho ***\r\n",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        writeFile("plain.txt", text);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"decode", "plain.txt"},
              std::vector<std::string>{"decode", "-o", "out.bin", "plain.txt"},
              std::vector<std::string>{"decode", "-c", "plain.txt"}}) {
            const CliRun run = runTool(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.rfind("tarvinel-cli: plain.txt: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("envelope"), std::string::npos) << run.err;
            EXPECT_EQ(run.data, "");
            // Nothing was created beside the input, whichever output was asked for.
            EXPECT_EQ(folderEntries("."), std::vector<std::string>{"plain.txt"});
        }
    }
}

TEST_F(DecodeTest, AFailedDecodeLeavesAnExistingOutputUntouched) {
    auto lines = encodedLines({});
    // A blank as the first character of a data line.
    lines[3][0] = ' ';
    writeText(lines);
    writeFile("back.bin", "precious");
    const CliRun run = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(run.status, 1);
    // The failure is reported in exactly one error line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readFile("back.bin"), "precious");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"back.bin", "data.trv"}));

    const CliRun toStdout = runTool({"decode", "-c", "data.trv"});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_EQ(toStdout.data, "") << "the one block of this text failed its checks";
}

TEST_F(DecodeTest, MissingInputIsNamedInTheErrorLine) {
    const CliRun run = runTool({"decode", "-o", "out.bin", "nothere.trv"});
    EXPECT_EQ(run.status, 1);
    // The error line carries the system's wording for the missing file after its name.
    EXPECT_EQ(run.err, "tarvinel-cli: nothere.trv: No such file or directory\n");
    // Not even a temporary output is left behind.
    EXPECT_TRUE(folderEntries(".").empty());
}

// Replacing the text by what it decodes to would lose the text: refused,
// by the file's identity, whatever path or link names it.
TEST_F(DecodeTest, OutputThatIsTheInputIsRefused) {
    encodedLines({"-m", "1.2"});
    const std::string text = readFile("data.trv");
    // The symbolic and the hard link each name the same file as data.trv.
    fs::create_symlink("data.trv", "link.trv");
    fs::create_hard_link("data.trv", "hard.trv");
    for (const char* output : {"data.trv", "./data.trv", "link.trv", "hard.trv"}) {
        SCOPED_TRACE(output);
        const CliRun run = runTool({"decode", "-o", output, "data.trv"});
        EXPECT_EQ(run.status, 1);
        // The error names the input, whichever name the output was given under.
        EXPECT_EQ(run.err, "tarvinel-cli: data.trv: input and output are the same file\n");
        EXPECT_EQ(readFile("data.trv"), text);
    }
}

}  // namespace
}  // namespace tarvinel::cli::testing

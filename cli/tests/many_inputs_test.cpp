// Several inputs on one command line, as gzip and xz take them: each is a
// run of its own, none replaces another's output or a file that was there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Takes the command by value, so the caller's list stays as written; the inputs go after it in the
// order given, which is the order the tool runs them in.
std::vector<std::string> withArguments(std::vector<std::string> command, const std::vector<std::string>& more) {
    command.insert(command.end(), more.begin(), more.end());
    return command;
}

// Each test works in the folder that CliTest::SetUp gives; tests that run several cases clear what
// a case left before the next one starts.
class ManyInputsTest : public CliTest {
protected:
    // Files named `names` with bytes of their own; returns the bytes.
    std::vector<std::string> writeInputs(const std::vector<std::string>& names) {
        std::vector<std::string> contents;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Sizes 200, 300, 400… and seeds 1, 2, 3… give every file its own length and bytes, so
            // an output written from the wrong input cannot pass a comparison.
            contents.push_back(randomBytes(200 + 100 * i, static_cast<unsigned>(i + 1)));
            writeFile(names[i], contents.back());
        }
        return contents;
    }

    // Texts of `names`, the files themselves removed.
    std::vector<std::string> writeTexts(const std::vector<std::string>& names) {
        const std::vector<std::string> contents = writeInputs(names);
        for (const std::string& name : names) {
            // Each file is encoded in a run of its own, so these texts do not depend on batch
            // handling; EXPECT keeps the remaining names going if one fails.
            EXPECT_EQ(runTool({"encode", name}).status, 0);
            // With the source gone, a later decode has nothing in the way of the file it writes
            // back.
            fs::remove(name);
        }
        return contents;
    }
};

// A glob that expands to two or three files once replaced the second by the
// first one's text, or refused the third as an extra operand.
TEST_F(ManyInputsTest, AGlobEncodesAndDecodesEveryFileAndReplacesNone) {
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"a.dat", "b.dat"}, std::vector<std::string>{"a.dat", "b.dat", "c.dat"}}) {
        SCOPED_TRACE(names.size());
        const std::vector<std::string> contents = writeInputs(names);
        // One run takes every name, as a shell glob would hand them over.
        const CliRun encoded = runTool(withArguments({"encode"}, names));
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        // A batch encode that works prints nothing to standard error.
        EXPECT_EQ(encoded.err, "");
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(readFile(names[i]), contents[i]) << "an input was touched";
            // The text's name comes from the library's own rule, so the test does not repeat that
            // rule.
            texts.push_back(tarvinel::encodedNameFor(names[i]));
            // Otherwise the decode would find each output already there and refuse it without -f.
            fs::remove(names[i]);
        }
        const CliRun decoded = runTool(withArguments({"decode"}, texts));
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(readFile(names[i]), contents[i]);
            // The trailing newline keeps one name from matching as the start of a longer one.
            EXPECT_NE(decoded.err.find("wrote " + names[i] + "\n"), std::string::npos) << decoded.err;
        }
        // Empties the folder between rounds, so the three-name round does not meet texts left by
        // the two-name round.
        for (const std::string& entry : folderEntries(".")) fs::remove(entry);
    }
}

TEST_F(ManyInputsTest, DoubleDashEndsTheOptions) {
    const std::vector<std::string> contents = writeInputs({"-rf.dat", "--name"});
    // After "--", "-rf.dat" and "--name" are inputs, not options; "--name" has no extension, so
    // its text is "--name.trv", while "-rf.dat" gives "-rf.trv".
    const CliRun encoded = runTool({"encode", "-w", "2", "--", "-rf.dat", "--name"});
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"--name", "--name.trv", "-rf.dat", "-rf.trv"}));
    fs::remove("-rf.dat");
    // A "--" that is an option's value ends nothing.
    const CliRun decoded = runTool({"decode", "-o", "--", "--", "-rf.trv"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(readFile("--"), contents[0]);
}

TEST_F(ManyInputsTest, StandardOutputTakesEveryInputInTurn) {
    const std::vector<std::string> contents = writeTexts({"a.dat", "b.dat"});
    const CliRun run = runTool({"decode", "-c", "a.trv", "b.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With -c the decoded bytes go out in command-line order and are not separated.
    EXPECT_EQ(run.data, contents[0] + contents[1]);
    // Only the texts remain: standard output replaces the files that decoding would otherwise
    // write.
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"a.trv", "b.trv"}));
}

// One rule for every output of every command: what is there is replaced
// only with -f, a link (even a dangling one) as much as a file.
TEST_F(ManyInputsTest, NoExistingOutputIsReplacedWithoutForce) {
    struct Case {
        // The input comes last, so inserting -f at index 1, right after the subcommand, keeps the
        // command valid.
        std::vector<std::string> command;  // the input last
        std::string output;
    };
    const std::vector<Case> cases{
        {{"encode", "data.bin"}, "data.trv"},
        {{"encode", "-o", "named.trv", "data.bin"}, "named.trv"},
        {{"decode", "text.trv"}, "data.bin"},
        {{"decode", "-o", "named.bin", "text.trv"}, "named.bin"},
    };
    const std::string original = randomBytes(300);
    for (const bool link : {false, true}) {
        for (const auto& [command, output] : cases) {
            SCOPED_TRACE(shown(command) + (link ? " over a link" : " over a file"));
            writeFile("data.bin", original);
            ASSERT_EQ(runTool({"encode", "-f", "-o", "text.trv", "data.bin"}).status, 0);
            const std::string text = readFile("text.trv");
            // For decode, data.bin would stand in the way of the default output, so it is removed
            // before the output under test is set up.
            if (command.front() == "decode") fs::remove("data.bin");
            // "nowhere" names no entry, so the link dangles and the refusal has to rest on the
            // link itself, not on what it points to.
            if (link)
                fs::create_symlink("nowhere", output);
            else
                writeFile(output, "the old content");
            // Comparing the whole listing also catches a temporary file left behind by the refused
            // run.
            const std::vector<std::string> before = folderEntries(".");

            const CliRun refused = runTool(command);
            EXPECT_EQ(refused.status, 1);
            EXPECT_EQ(refused.err, "tarvinel-cli: " + output + " exists; use -f to replace it\n");
            EXPECT_EQ(folderEntries("."), before);
            if (link)
                EXPECT_EQ(fs::read_symlink(output), "nowhere");
            else
                EXPECT_EQ(readFile(output), "the old content");

            std::vector<std::string> forced = command;
            forced.insert(forced.begin() + 1, "-f");
            const CliRun replaced = runTool(forced);
            ASSERT_EQ(replaced.status, 0) << replaced.err;
            // The link itself is replaced by a regular file; its target is not written through.
            EXPECT_FALSE(fs::is_symlink(output));
            // For encode, the forced output must equal text.trv made from the same bytes, so
            // encoding has to be repeatable byte for byte.
            EXPECT_EQ(readFile(output), command.front() == "encode" ? readFile("text.trv") : original);
            // Inputs stay untouched in every case, forced or not.
            EXPECT_EQ(readFile("text.trv"), text);
            for (const std::string& entry : folderEntries(".")) fs::remove(entry);
        }
    }
}

// Writing into a device or standard output replaces no file.
TEST_F(ManyInputsTest, ADeviceOrStandardOutputNeedsNoForce) {
    writeTexts({"data.bin"});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"decode", "-o", "/dev/null", "data.trv"},
          std::vector<std::string>{"decode", "-o", "-", "data.trv"},
          std::vector<std::string>{"encode", "-o", "/dev/null", "data.trv"}}) {
        SCOPED_TRACE(shown(command));
        const CliRun run = runTool(command);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(folderEntries("."), std::vector<std::string>{"data.trv"});
    }
}

// Each input is a run of its own: a failing one is reported and the others
// go on; the status is the worst of them, a failure over bytes recovered
// from a damaged text over success.
TEST_F(ManyInputsTest, AFailingInputLeavesTheOthersToRunAndTheWorstStatusWins) {
    writeTexts({"good.dat", "cut.dat"});
    std::string cut = readFile("cut.trv");
    // The search starts just past the first line break and finds the second; two bytes on is the
    // start of the third line, from which 40 bytes are cut.
    cut.erase(cut.find("\r\n", cut.find("\r\n") + 2) + 2, 40);  // part of the first data line
    writeFile("cut.trv", cut);
    // A file with no envelope fails to decode and to info, yet encodes like any other file.
    writeFile("plain.txt", "no envelope\r\n");
    writeFile("extra.bin", "to encode");
    struct Case {
        std::vector<std::string> command;
        int status;
        std::vector<std::string> written;
        // Failing inputs must be named at the start of an error line; an empty list checks no
        // name.
        std::vector<std::string> failing;  // inputs named in an error line
    };
    const std::vector<Case> cases{
        {{"decode", "good.trv", "missing.trv"}, 1, {"good.dat"}, {"missing.trv"}},
        {{"decode", "missing.trv", "good.trv"}, 1, {"good.dat"}, {"missing.trv"}},
        {{"decode", "plain.txt", "good.trv", "cut.trv"}, 1, {"good.dat"}, {"plain.txt", "cut.trv"}},
        {{"decode", "--lenient", "good.trv", "cut.trv"}, 3, {"good.dat", "cut.dat"}, {}},
        {{"decode", "--lenient", "cut.trv", "plain.txt", "good.trv"}, 1, {"good.dat", "cut.dat"}, {"plain.txt"}},
        {{"encode", "plain.txt", "missing.bin", "extra.bin"}, 1, {"plain.trv", "extra.trv"}, {"missing.bin"}},
        {{"info", "good.trv", "cut.trv"}, 1, {}, {}},
        {{"info", "good.trv", "missing.trv", "plain.txt"}, 1, {}, {"missing.trv", "plain.txt"}},
    };
    // Only entries not in this listing are removed after each case, so every case sees the same
    // inputs.
    const std::vector<std::string> before = folderEntries(".");
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.command));
        const CliRun run = runTool(c.command);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& written : c.written) EXPECT_TRUE(fs::exists(written)) << written;
        for (const std::string& input : c.failing)
            EXPECT_NE(run.err.find("tarvinel-cli: " + input + ": "), std::string::npos) << run.err;
        // Removes what the case wrote, which lets later cases, such as one writing good.dat again,
        // run without -f.
        for (const std::string& entry : folderEntries("."))
            if (std::find(before.begin(), before.end(), entry) == before.end()) fs::remove(entry);
    }
}

// An interruption once an input's output is in place starts no other run:
// the outputs done stay, the inputs left are not touched.
TEST_F(ManyInputsTest, AnInterruptionStopsTheBatchAfterTheOutputsDone) {
    writeInputs({"a.dat", "b.dat", "c.dat"});
    RunOptions options;
    // The callback reports an interruption once the first output exists, so the tool is
    // interrupted between the first input and the second.
    options.interrupted = [] { return fs::exists("a.trv"); };
    const CliRun run = runTool({"encode", "a.dat", "b.dat", "c.dat"}, options);
    // An interruption between inputs adds nothing to standard error.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"a.dat", "a.trv", "b.dat", "c.dat"}));
}

TEST_F(ManyInputsTest, ProgressNamesTheFileAndHowManyAreDone) {
    writeInputs({"a.dat", "b.dat"});
    RunOptions terminal;
    // Progress is shown only when standard error is a terminal; a minimum of 0 bytes lets files
    // this small show it.
    terminal.errIsTerminal = true;
    terminal.progressMinBytes = 0;
    const CliRun run = runTool({"encode", "a.dat", "b.dat"}, terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("encoding a.dat (1/2) ["), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("encoding b.dat (2/2) ["), std::string::npos) << run.err;
    // -f is needed because a.trv is left from the batch run above; a single input carries no
    // "(n/m)" counter.
    const CliRun one = runTool({"encode", "-f", "a.dat"}, terminal);
    EXPECT_NE(one.err.find("encoding a.dat ["), std::string::npos) << one.err;
}

// Decoded bytes are no sight for a terminal: refused before any input is
// read, unless -f says so. A text is.
TEST_F(ManyInputsTest, DecodedDataIsNotWrittenToATerminalWithoutForce) {
    const std::vector<std::string> contents = writeTexts({"data.bin"});
    RunOptions terminal;
    // standardInput feeds the "decode -" case; the other two read data.trv.
    terminal.dataIsTerminal = true;
    terminal.standardInput = readFile("data.trv");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"decode", "-c", "data.trv"}, std::vector<std::string>{"decode", "-"},
          std::vector<std::string>{"decode", "-o", "-", "data.trv"}}) {
        SCOPED_TRACE(shown(command));
        const CliRun refused = runTool(command, terminal);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "tarvinel-cli: decoded data is not written to a terminal; redirect it, use -o FILE, or -f "
                  "to force it\n");
        // Nothing reaches the terminal: the refusal comes before any decoded byte.
        EXPECT_EQ(refused.data, "");
        std::vector<std::string> forced = command;
        // -f goes right after the subcommand, as with every forced command here.
        forced.insert(forced.begin() + 1, "-f");
        const CliRun written = runTool(forced, terminal);
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.data, contents[0]);
    }
    // An encoded text is printable, so encode -c to a terminal needs no -f.
    const CliRun text = runTool({"encode", "-c", "data.trv"}, terminal);
    EXPECT_EQ(text.status, 0) << text.err;
    // -o to a file leaves the terminal out, so no refusal.
    const CliRun toFile = runTool({"decode", "-o", "back.bin", "data.trv"}, terminal);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
}

// ---- messages a user can act on ----------------------------------------------

TEST_F(ManyInputsTest, AnInputOverTheFormatsLimitSaysSo) {
    const int big = ::open("big.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(big, 0);
    // 1 << 31 is 2,147,483,648, one byte over the format's limit; ftruncate makes the file that
    // size without writing its bytes.
    ASSERT_EQ(::ftruncate(big, std::int64_t{1} << 31), 0);  // sparse: nothing is read
    ::close(big);
    const std::string tooLarge = "2,147,483,648 bytes: the format holds at most 2,147,483,647 bytes\n";
    const CliRun file = runTool({"encode", "big.bin"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err, "tarvinel-cli: big.bin: " + tooLarge);

    // Standard input that is a file tells its size before it is copied.
    RunOptions redirected;
    // Standard input is the file itself, so the tool can learn its size before copying; --name
    // supplies the name that standard input lacks.
    redirected.inFd = ::open("big.bin", O_RDONLY | O_CLOEXEC);
    const CliRun piped = runTool({"encode", "--name", "big.bin", "-c", "-"}, redirected);
    ::close(redirected.inFd);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "tarvinel-cli: standard input: " + tooLarge);
    // Neither run leaves a text behind.
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"big.bin"});
}

TEST_F(ManyInputsTest, ADeviceAsInputIsCalledWhatItIs) {
    // Each of the three commands refuses /dev/zero with the same message, so the input's kind is
    // checked before any of its bytes are used.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"decode", "/dev/zero"}, std::vector<std::string>{"info", "/dev/zero"},
          std::vector<std::string>{"encode", "--name", "zero", "/dev/zero"}}) {
        SCOPED_TRACE(command.front());
        const CliRun run = runTool(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: /dev/zero: is a character device\n");
    }
}

TEST_F(ManyInputsTest, ANameMadeHarmlessTellsTheOneTheTextGives) {
    writeFile("data.bin", "abc");
    // A text can carry a name that starts with a dot.
    ASSERT_EQ(runTool({"encode", "--name", ".profile", "-o", "text.trv", "data.bin"}).status, 0);
    const CliRun run = runTool({"decode", "text.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The file is written as _profile, and the message gives both names, so the user can find the
    // file the text meant.
    EXPECT_EQ(run.err, "tarvinel-cli: wrote _profile (the text names it .profile)\n");
    EXPECT_EQ(readFile("_profile"), "abc");
    // A name kept as the text gives it is told plainly.
    ASSERT_EQ(runTool({"encode", "-f", "--name", "plain.dat", "-o", "text.trv", "data.bin"}).status, 0);
    // When the name is kept, the message has no parenthesis.
    EXPECT_EQ(runTool({"decode", "text.trv"}).err, "tarvinel-cli: wrote plain.dat\n");
}

// A strict decode that a lenient one would get through says so; a text
// that lost data gets no such promise.
TEST_F(ManyInputsTest, AStrictFailureThatLenientDecodingWouldMendSaysSo) {
    writeTexts({"data.bin"});
    const std::vector<std::string> lines = crlfLines(readFile("data.trv"));
    // Keeps the first and last lines and cuts the data lines between them into 76-character lines,
    // as a mail program re-wrapping the text would.
    const auto rewrapped = [&] {
        std::vector<std::string> out{lines.front()};
        std::string data;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) data += lines[i];
        for (std::size_t at = 0; at < data.size(); at += 76) out.push_back(data.substr(at, 76));
        out.push_back(lines.back());
        return out;
    };
    const auto cut = [&] {
        std::vector<std::string> out = lines;
        // Removing a data line loses bytes, which no leniency brings back.
        out.erase(out.begin() + 2);
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // Lines after the first error line must equal this exactly, so empty means no advice line
        // at all.
        std::string advice;  // empty: none
    };
    const std::vector<Case> cases{
        {"re-wrapped", rewrapped(), "tarvinel-cli: data.trv: the text looks re-wrapped; try --lenient\n"},
        {"quoted and re-wrapped",
         [&] {
             std::vector<std::string> out;
             for (const std::string& line : rewrapped()) out.push_back("> " + line);
             return out;
         }(),
         "tarvinel-cli: data.trv: the text looks quoted and re-wrapped; try --lenient\n"},
        {"quoted",
         [&] {
             std::vector<std::string> out;
             for (const std::string& line : lines) out.push_back("> " + line);
             return out;
         }(),
         "tarvinel-cli: data.trv: the text looks quoted; try --lenient\n"},
        {"a line lost", cut(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("data.trv", joinLines(c.lines));
        const CliRun run = runTool({"decode", "data.trv"});
        EXPECT_EQ(run.status, 1);
        // rfind at position 0 tests that the error begins with the file's name.
        EXPECT_EQ(run.err.rfind("tarvinel-cli: data.trv: ", 0), 0u) << run.err;
        // The first line is the error itself; only what follows it is compared with the advice.
        const std::size_t firstLineEnd = run.err.find('\n') + 1;
        EXPECT_EQ(run.err.substr(firstLineEnd), c.advice);
        EXPECT_EQ(folderEntries("."), std::vector<std::string>{"data.trv"});
    }
}

TEST_F(ManyInputsTest, AByteCountThatDoesNotFitTheTextExplainsItself) {
    writeFile("data.bin", randomBytes(1234));
    ASSERT_EQ(runTool({"encode", "data.bin"}).status, 0);  // width 4: 52 bytes a line, 24 lines
    struct Case {
        std::string count;
        std::string advice;
    };
    const std::vector<Case> cases{
        {"100", "the header says 1,234 bytes; -n 100 leaves 22 lines of data unused"},
        {"5000", "the header says 1,234 bytes; -n 5,000 needs 73 lines of data more than the text holds"},
    };
    for (const auto& [count, advice] : cases) {
        SCOPED_TRACE(count);
        const CliRun run = runTool({"decode", "-n", count, "-o", "out.bin", "data.trv"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.ends_with("\ntarvinel-cli: data.trv: " + advice + "\n")) << run.err;
        // A byte count that does not fit writes no output.
        EXPECT_FALSE(fs::exists("out.bin"));
    }
}

TEST_F(ManyInputsTest, InfoLenientTellsWhatARecoveryWouldGiveWritingNothing) {
    writeTexts({"data.bin"});
    std::vector<std::string> lines = crlfLines(readFile("data.trv"));
    // Default width packs 52 bytes a line, so 200 bytes take 4 data lines; removing the two just
    // above the footer leaves 2 × 52 = 104 bytes.
    lines.erase(lines.end() - 3, lines.end() - 1);  // the last two data lines
    writeFile("data.trv", joinLines(lines));
    const CliRun run = runTool({"info", "--lenient", "data.trv"});
    // info --lenient reports a damaged text with status 1, even though it says what a recovery
    // would give.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("status: damaged: "), std::string::npos) << run.out;
    EXPECT_TRUE(
        run.out.ends_with("\nrecovered: 104 of 200 bytes\n"
                          "problem: line 4: text ends early: 104 of 200 bytes recovered\n"))
        << run.out;
    // Telling what a recovery would give writes no file.
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"data.trv"});
}

}  // namespace
}  // namespace tarvinel::cli::testing

/*
 * Tests of the encode command run the tool and check its exit status, what it writes to its output
 * streams, and which files are left in the working folder. Each test starts from an empty folder,
 * as the folderEntries checks show. A parameterized suite encodes random bytes with varied method
 * and width options and decodes them back. The other tests check the envelope's header and footer
 * lines, how the default output name is derived, and refusal to overwrite the input or a link to
 * it. They also cover standard input with --name, cleaning of recorded names, and failures that
 * print one line and create nothing.
 */
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// One parameter of the round-trip suite: the encode options and how many random bytes to encode,
// where a size of 0 tests an empty input.
struct RoundTripCase {
    std::vector<std::string> options;  // encode options; decode takes its defaults
    std::size_t size;
};

// gtest finds this overload by argument lookup and uses it to describe a failing case, such as the
// options followed by "on 27 bytes".
void PrintTo(const RoundTripCase& param, std::ostream* out) {
    *out << ::testing::PrintToString(param.options) << " on " << param.size << " bytes";
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_'. For example, {"-m", "1.2"} with 7 bytes gives "_m1_2_7bytes", and empty options
// with 0 bytes give "defaults_0bytes". Every pair of options and size in the instantiation
// differs, so the names stay unique.
std::string caseName(const ::testing::TestParamInfo<RoundTripCase>& info) {
    std::string name;
    for (const auto& option : info.param.options) {
        for (const char c : option) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return (name.empty() ? std::string{"defaults"} : name) + "_" + std::to_string(info.param.size) + "bytes";
}

class EncodeRoundTrip : public CliTest, public ::testing::WithParamInterface<RoundTripCase> {};

// The decode runs with no options, so the envelope alone must carry what is needed to recover the
// bytes. A clean round trip also leaves nothing on stderr.
TEST_P(EncodeRoundTrip, FileDecodesBackToTheSameBytes) {
    const auto& [options, size] = GetParam();
    const std::string original = randomBytes(size);
    encodeOk("data.bin", original, options, "data.trv");

    const CliRun decoded = runTool({"decode", "-o", "back.bin", "data.trv"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(readFile("back.bin"), original);
    EXPECT_EQ(decoded.err, "");
}

// Covers the default encoding, every width given, both methods, the long --method spelling, an
// empty input and a one-byte input. It also includes pairs of sizes that differ by one byte.
INSTANTIATE_TEST_SUITE_P(MethodsWidthsAndSizes, EncodeRoundTrip,
                         ::testing::Values(RoundTripCase{{}, 0}, RoundTripCase{{}, 1}, RoundTripCase{{}, 13},
                                           RoundTripCase{{}, 14}, RoundTripCase{{"-w", "1"}, 27},
                                           RoundTripCase{{"-w", "2"}, 1000}, RoundTripCase{{"-w", "3"}, 4096},
                                           RoundTripCase{{"-w", "5"}, 700001}, RoundTripCase{{"-m", "2.0"}, 65},
                                           RoundTripCase{{"-m", "1.2"}, 0}, RoundTripCase{{"-m", "1.2"}, 7},
                                           RoundTripCase{{"-m", "1.2"}, 63}, RoundTripCase{{"-m", "1.2"}, 64},
                                           RoundTripCase{{"--method", "1.2"}, 700001}),
                         caseName);

// Defaults are width 4 and method 2.0. Only the 2.0 header ends with a width field. A 1.2 header
// stops after the byte count, and the footer names the method used.
TEST_F(CliTest, EncodeWritesTheChosenMethodAndWidthIntoTheEnvelope) {
    struct Case {
        std::vector<std::string> options;
        std::string headerEnd;
        std::string footer;
    };
    const std::vector<Case> cases{
        {{}, "*** 100 Bytes *** 4 De Ancho ***", "*** FINAL *** data.bin *** Codificado en Tarvinel 2.0 ***"},
        {{"-w", "2"}, "*** 100 Bytes *** 2 De Ancho ***", "*** FINAL *** data.bin *** Codificado en Tarvinel 2.0 ***"},
        {{"--width", "5"},
         "*** 100 Bytes *** 5 De Ancho ***",
         "*** FINAL *** data.bin *** Codificado en Tarvinel 2.0 ***"},
        {{"-m", "1.2"}, "*** 100 Bytes *** ", "*** FINAL *** data.bin *** Codificado en Tarvinel 1.2 ***"},
    };
    // Every case writes to the same data.trv, relying on encode replacing an existing output.
    for (const auto& [options, headerEnd, footer] : cases) {
        SCOPED_TRACE(headerEnd);
        encodeOk("data.bin", randomBytes(100), options, "data.trv");
        const auto lines = crlfLines(readFile("data.trv"));
        // At least a header, one body line and a footer.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "*** INICIO *** data.bin " + headerEnd);
        EXPECT_EQ(lines.back(), footer);
    }
}

// The output name replaces only the last extension of the final path component: "x.tar.gz" becomes
// "x.tar.trv". Dots in folder names do not count, and a leading dot is no extension, so
// "a/b.c/README" and ".bashrc" just get ".trv" appended.
TEST_F(CliTest, EncodeOutputDefaultsToTheInputWithItsExtensionReplaced) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a/b.c/README", "a/b.c/README.trv"},
        {".bashrc", ".bashrc.trv"},
        {"x.tar.gz", "x.tar.trv"},
        {"dir.d/photo.jpeg", "dir.d/photo.trv"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        const std::string original = randomBytes(50);
        writeFile(input, original);
        const CliRun run = runTool({"encode", input});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(fs::exists(expected));
        // Writing to a file puts nothing on standard output.
        EXPECT_EQ(run.data, "");

        ASSERT_EQ(runTool({"decode", "-f", "-o", "back", expected}).status, 0);
        EXPECT_EQ(readFile("back"), original);
    }
}

// The input already ends in .trv, so its default output would be the input itself. Encode refuses
// with status 1 and leaves the file byte for byte as it was.
TEST_F(CliTest, EncodeNeverTakesTheInputAsItsDefaultOutput) {
    writeFile("notes.trv", "plain notes\r\n");
    const CliRun refused = runTool({"encode", "notes.trv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarvinel-cli: notes.trv: input and output are the same file\n");
    EXPECT_EQ(readFile("notes.trv"), "plain notes\r\n");

    // Named by the user, it is the same file all the same.
    const CliRun named = runTool({"encode", "-o", "notes.trv", "notes.trv"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "tarvinel-cli: notes.trv: input and output are the same file\n");
    EXPECT_EQ(readFile("notes.trv"), "plain notes\r\n");
}

// notes.trv is made to point at notes.txt, so the default output resolves to the input even though
// the names differ. The refusal must leave both entries in place and the text unchanged.
TEST_F(CliTest, EncodeNeverTakesALinkToTheInputAsItsDefaultOutput) {
    const std::vector<std::pair<std::string, std::function<void()>>> links{
        {"symbolic link", [] { fs::create_symlink("notes.txt", "notes.trv"); }},
        {"hard link", [] { fs::create_hard_link("notes.txt", "notes.trv"); }},
    };
    for (const auto& [kind, makeLink] : links) {
        SCOPED_TRACE(kind);
        writeFile("notes.txt", "plain notes\r\n");
        makeLink();
        const CliRun refused = runTool({"encode", "notes.txt"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "tarvinel-cli: notes.txt: input and output are the same file\n");
        EXPECT_EQ(readFile("notes.txt"), "plain notes\r\n");
        EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"notes.trv", "notes.txt"}));
        // Removing the link lets the next iteration create notes.trv again.
        fs::remove("notes.trv");
    }
}

TEST_F(CliTest, EncodeReplacesAnExistingOutput) {
    writeFile("data.trv", "an older text\r\n");
    encodeOk("data.bin", randomBytes(30), {}, "data.trv");
    // An rfind at position 0 that returns 0 is a prefix test. The old text was replaced by a new
    // envelope for data.bin.
    EXPECT_EQ(crlfLines(readFile("data.trv")).front().rfind("*** INICIO *** data.bin", 0), 0u);
}

// For each method, three routes must give output identical to encoding the file: stdin with no
// OUTPUT, stdin with -c, and a named file with -c. --name supplies the header name that a file run
// takes from its path.
TEST_F(CliTest, EncodeThroughStandardStreamsMatchesEncodingTheFile) {
    const std::string original = randomBytes(5000);
    for (const std::string method : {"2.0", "1.2"}) {
        SCOPED_TRACE(method);
        encodeOk("data.bin", original, {"-m", method}, "file.trv");

        RunOptions piped;
        piped.standardInput = original;
        const CliRun fromStdin = runTool({"encode", "-m", method, "--name", "data.bin", "-"}, piped);
        ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
        EXPECT_EQ(fromStdin.data, readFile("file.trv")) << "stdin without OUTPUT goes to stdout";

        const CliRun explicitStdout = runTool({"encode", "-m", method, "--name", "data.bin", "-c", "-"}, piped);
        EXPECT_EQ(explicitStdout.data, readFile("file.trv"));

        const CliRun fileToStdout = runTool({"encode", "-m", method, "-c", "data.bin"});
        ASSERT_EQ(fileToStdout.status, 0) << fileToStdout.err;
        EXPECT_EQ(fileToStdout.data, readFile("file.trv"));
        EXPECT_EQ(fileToStdout.out, "") << "data never goes through the text stream";
    }
    // Reading standard input creates no temporary file that is left behind.
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "file.trv"}))
        << "the copy of standard input leaves no file behind";
}

TEST_F(CliTest, EncodeStandardInputIntoANamedFile) {
    RunOptions piped;
    piped.standardInput = randomBytes(999);
    const CliRun run = runTool({"encode", "--name", "piped.bin", "-o", "piped.trv", "-"}, piped);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.data, "");
    ASSERT_EQ(runTool({"decode", "piped.trv"}).status, 0);
    EXPECT_EQ(readFile("piped.bin"), piped.standardInput);
}

// Standard input has no name to record, so encoding it without --name exits with usage status 2.
// The message points at --name, and nothing is written anywhere.
TEST_F(CliTest, EncodingStandardInputWithoutANameIsAUsageError) {
    RunOptions piped;
    piped.standardInput = "abc";
    const CliRun run = runTool({"encode", "-"}, piped);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--name"), std::string::npos) << run.err;
    EXPECT_EQ(run.data, "");
    EXPECT_TRUE(folderEntries(".").empty());
}

// Only the final path component is recorded. Characters such as '*' and control bytes become '_',
// so "star*name\x01.bin" is recorded as "star_name_.bin".
TEST_F(CliTest, EncodeNameIsReducedToASafeHeaderName) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"report.pdf", "report.pdf"},
        {"some/folder/report.pdf", "report.pdf"},
        {"star*name\x01.bin", "star_name_.bin"},
    };
    for (const auto& [name, recorded] : cases) {
        SCOPED_TRACE(name);
        encodeOk("data.bin", "xyz", {"--name", name}, "data.trv");
        const auto lines = crlfLines(readFile("data.trv"));
        EXPECT_EQ(lines.front(), "*** INICIO *** " + recorded + " *** 3 Bytes *** 4 De Ancho ***");
        EXPECT_EQ(lines.back(), "*** FINAL *** " + recorded + " *** Codificado en Tarvinel 2.0 ***");
    }
}

// Bytes outside ASCII are kept unchanged in the header. Decode recreates the file under that exact
// name, and info reports it.
TEST_F(CliTest, NonAsciiNamesPassThroughUnchanged) {
    const std::string name =
        "\xC3\xB1"
        "and\xC3\xBA \xE2\x82\xAC.bin";  // "ñandú €.bin"
    const std::string original = randomBytes(77);
    writeFile(name, original);
    ASSERT_EQ(runTool({"encode", "-o", "text.trv", name}).status, 0);
    EXPECT_EQ(crlfLines(readFile("text.trv")).front(), "*** INICIO *** " + name + " *** 77 Bytes *** 4 De Ancho ***");

    fs::remove(name);
    const CliRun decoded = runTool({"decode", "text.trv"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(readFile(name), original);
    EXPECT_EQ(runTool({"info", "text.trv"}).out.rfind("name: " + name + "\n", 0), 0u);
}

// Each failure exits with status 1 and prints exactly one line. The line starts with the tool
// prefix and ends with the system error text for the path at fault. kept.trv keeps its content
// even when named as output, and no new entry appears.
TEST_F(CliTest, FailedEncodeReportsOneLineAndWritesNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string errorLine;
    };
    writeFile("data.bin", randomBytes(40));
    writeFile("kept.trv", "precious\r\n");
    const std::vector<Case> cases{
        {{"encode", "missing.bin"}, "tarvinel-cli: missing.bin: No such file or directory\n"},
        {{"encode", "-c", "missing.bin"}, "tarvinel-cli: missing.bin: No such file or directory\n"},
        {{"encode", "-o", "kept.trv", "missing.bin"}, "tarvinel-cli: missing.bin: No such file or directory\n"},
        {{"encode", "-o", "no/such/folder/out.trv", "data.bin"},
         "tarvinel-cli: no/such/folder/out.trv: No such file or directory\n"},
        {{"encode", "-o", "kept.trv", "."}, "tarvinel-cli: .: Is a directory\n"},
    };
    for (const auto& [arguments, errorLine] : cases) {
        SCOPED_TRACE(arguments.back());
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 1);
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.rfind("tarvinel-cli: ", 0), 0u) << run.err;
        // A count of exactly one newline means a single line of error.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.err.ends_with(errorLine)) << run.err;
        EXPECT_EQ(run.data, "");
        EXPECT_EQ(readFile("kept.trv"), "precious\r\n");
        EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "kept.trv"}));
    }
}

}  // namespace
}  // namespace tarvinel::cli::testing

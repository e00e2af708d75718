/*
 * Tests of the info command encode a file, sometimes alter its envelope, then compare the report
 * on stdout with the exit status. The report gives name, byte count, method, a width line for 2.0
 * headers, checksum and a status line. A missing footer makes the method "unknown" while the
 * header still provides the width. Damage exits with 1 and a "damaged" status, while a missing
 * envelope or file fails with an error on stderr only.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// label names the test; dropFooter removes the last line of the encoded text before info runs.
struct InfoCase {
    std::string label;
    std::vector<std::string> encodeOptions;
    bool dropFooter;
    std::string report;
};

void PrintTo(const InfoCase& param, std::ostream* out) { *out << param.label; }

class InfoReport : public CliTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoReport, ShowsTheEnvelopeAndAStatus) {
    const InfoCase& param = GetParam();
    encodeOk("informe.pdf", randomBytes(1234), param.encodeOptions, "data.trv");
    // The file is rewritten without its footer line, keeping CRLF line ends through joinLines.
    if (param.dropFooter) {
        auto lines = crlfLines(readFile("data.trv"));
        lines.pop_back();
        writeFile("data.trv", joinLines(lines));
    }
    const auto before = folderEntries(".");
    const CliRun run = runTool({"info", "data.trv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, param.report);
    EXPECT_EQ(run.err, "");
    // info only reads, so the folder must be unchanged.
    EXPECT_EQ(folderEntries("."), before);
}

INSTANTIATE_TEST_SUITE_P(
    Envelopes, InfoReport,
    ::testing::Values(
        InfoCase{"Method20",
                 {"-w", "3"},
                 false,
                 "name: informe.pdf\nbytes: 1234\nmethod: Tarvinel 2.0\nwidth: 3\nchecksum: none\nstatus: ok\n"},
        InfoCase{"Method12",
                 {"-m", "1.2"},
                 false,
                 "name: informe.pdf\nbytes: 1234\nmethod: Tarvinel 1.2\nchecksum: none\nstatus: ok\n"},
        InfoCase{"Method20WithoutFooter",
                 {},
                 true,
                 "name: informe.pdf\nbytes: 1234\nmethod: unknown\nwidth: 4\nchecksum: none\nstatus: ok\n"},
        InfoCase{"Method12WithoutFooter",
                 {"-m", "1.2"},
                 true,
                 "name: informe.pdf\nbytes: 1234\nmethod: unknown\nchecksum: none\nstatus: ok\n"}),
    [](const auto& info) { return info.param.label; });

TEST_F(CliTest, InfoReportsWhyADamagedTextFails) {
    encodeOk("data.bin", randomBytes(500), {}, "data.trv");
    auto lines = crlfLines(readFile("data.trv"));
    lines[4][10] = '\x7f';
    writeFile("data.trv", joinLines(lines));

    const CliRun run = runTool({"info", "data.trv"});
    EXPECT_EQ(run.status, 1) << "a damaged text fails, as gzip -t fails";
    EXPECT_EQ(run.err, "");
    const std::string head = "name: data.bin\nbytes: 500\nmethod: Tarvinel 2.0\nwidth: 4\nchecksum: none\n";
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    EXPECT_EQ(run.out.substr(head.size()).rfind("status: damaged: Line 5", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6);
}

// Case one: the header claims 400 bytes while the body holds 500, so the text is damaged. Case
// two: the header lost its final '*', so no width is reported. The footer's method 9.9 is unknown,
// leaving no usable method.
TEST_F(CliTest, InfoReportsAWrongByteCountAndAnUnknownMethod) {
    struct Case {
        std::string header;
        std::string footer;
        std::string tail;
    };
    const std::vector<Case> cases{
        {"*** INICIO *** data.bin *** 400 Bytes *** 4 De Ancho ***", "",
         "bytes: 400\nmethod: Tarvinel 2.0\nwidth: 4\nchecksum: none\nstatus: damaged: "},
        {"*** INICIO *** data.bin *** 500 Bytes *** 4 De Ancho **",
         "*** FINAL *** data.bin *** Codificado en Tarvinel 9.9 ***",
         "bytes: 500\nmethod: Tarvinel 9.9\nchecksum: none\nstatus: damaged: no known method in the footer or the "
         "header\n"},
    };
    for (const auto& [header, footer, tail] : cases) {
        SCOPED_TRACE(header);
        encodeOk("data.bin", randomBytes(500), {}, "data.trv");
        auto lines = crlfLines(readFile("data.trv"));
        lines.front() = header;
        // An empty footer keeps the footer the encoder wrote.
        if (!footer.empty()) lines.back() = footer;
        writeFile("data.trv", joinLines(lines));

        const CliRun run = runTool({"info", "data.trv"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out.rfind("name: data.bin\n" + tail, 0), 0u) << run.out;
    }
}

TEST_F(CliTest, InfoReadsStandardInput) {
    encodeOk("data.bin", randomBytes(20), {"-m", "1.2"}, "data.trv");
    RunOptions piped;
    piped.standardInput = readFile("data.trv");
    const CliRun run = runTool({"info", "-"}, piped);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "name: data.bin\nbytes: 20\nmethod: Tarvinel 1.2\nchecksum: none\nstatus: ok\n");
}

// With no envelope, nothing is printed on stdout. The error names the file, or "standard input"
// when the input is "-".
TEST_F(CliTest, InfoFailsOnATextWithoutEnvelope) {
    writeFile("plain.txt", "Hola,\r\nno attachment here.\r\n");
    const CliRun run = runTool({"info", "plain.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarvinel-cli: plain.txt: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("envelope"), std::string::npos) << run.err;

    RunOptions piped;
    piped.standardInput = "no envelope on stdin either\r\n";
    const CliRun fromStdin = runTool({"info", "-"}, piped);
    EXPECT_EQ(fromStdin.status, 1);
    EXPECT_EQ(fromStdin.err.rfind("tarvinel-cli: standard input: ", 0), 0u) << fromStdin.err;
}

TEST_F(CliTest, InfoOnAMissingFileNamesIt) {
    const CliRun run = runTool({"info", "nothere.trv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarvinel-cli: nothere.trv: No such file or directory\n");
}

}  // namespace
}  // namespace tarvinel::cli::testing

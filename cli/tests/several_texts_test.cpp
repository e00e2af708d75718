// An input that holds several texts (a mail with two files, a reply that
// quotes the text): decode gives each its file, skips a repeat, and takes
// one text alone where there is one output.
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

class SeveralTextsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        encodeOk("a.pdf", a_, {"--checksum"}, "a.trv");
        encodeOk("b.zip", b_, {"-w", "2"}, "b.trv");
        fs::remove("a.pdf");
        fs::remove("b.zip");
    }

    // A mail: words, both texts, and a reply quoting the first.
    std::string mail(bool withReply) const {
        std::string text = "Hello,\r\nhere are both:\r\n" + readFile("a.trv") + "and\r\n" + readFile("b.trv");
        if (!withReply) return text;
        text += "On Monday you wrote:\r\n";
        for (const std::string& line : crlfLines(readFile("a.trv"))) text += "> " + line + "\r\n";
        return text;
    }

    std::string a_ = randomBytes(700, 1);
    std::string b_ = randomBytes(3000, 2);
};

TEST_F(SeveralTextsTest, EveryTextGetsItsFileInOrder) {
    writeFile("mail.txt", mail(false));
    const CliRun run = runTool({"decode", "mail.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tarvinel-cli: wrote a.pdf\ntarvinel-cli: wrote b.zip\n");
    EXPECT_EQ(readFile("a.pdf"), a_);
    EXPECT_EQ(readFile("b.zip"), b_);
}

TEST_F(SeveralTextsTest, AReplyQuotingATextIsToldAndSkipped) {
    writeFile("mail.txt", mail(true));
    // Strict decoding reads no quoted text: the copy goes unseen.
    const CliRun strict = runTool({"decode", "mail.txt"});
    ASSERT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(strict.err, "tarvinel-cli: wrote a.pdf\ntarvinel-cli: wrote b.zip\n");
    fs::remove("a.pdf");
    fs::remove("b.zip");

    const CliRun lenient = runTool({"decode", "--lenient", "mail.txt"});
    ASSERT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("tarvinel-cli: wrote a.pdf\ntarvinel-cli: wrote b.zip\n"), std::string::npos)
        << lenient.err;
    EXPECT_NE(lenient.err.find("a.pdf again, as the text on line 3 gives it; skipped"), std::string::npos)
        << lenient.err;
    EXPECT_EQ(readFile("a.pdf"), a_);
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"a.pdf", "a.trv", "b.trv", "b.zip", "mail.txt"}));
}

// Two texts under one name with different bytes (two versions of a file in
// one mail): the first is written, the second is refused, -f or not, so that
// no output of the command replaces another of its outputs.
TEST_F(SeveralTextsTest, ASecondTextUnderAWrittenNameIsRefusedEvenWithForce) {
    const std::string other = randomBytes(900, 3);
    encodeOk("a.pdf", other, {}, "a2.trv");
    fs::remove("a.pdf");
    const std::string text = readFile("a.trv") + "and the new one:\r\n" + readFile("a2.trv");
    const std::int64_t secondLine = static_cast<std::int64_t>(crlfLines(readFile("a.trv")).size()) + 2;
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "with -f" : "without -f");
        fs::remove("a.pdf");
        writeFile("mail.txt", text);
        std::vector<std::string> command{"decode", "mail.txt"};
        if (force) command.insert(command.begin() + 1, "-f");
        const CliRun run = runTool(command);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "tarvinel-cli: wrote a.pdf\ntarvinel-cli: mail.txt: line " + std::to_string(secondLine) +
                               ": a.pdf was written from the text on line 1, whose bytes differ; not replaced "
                               "(decode it with --text 2 -o FILE)\n");
        EXPECT_EQ(readFile("a.pdf"), a_);
    }
    const CliRun chosen = runTool({"decode", "--text", "2", "-o", "new.pdf", "mail.txt"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(readFile("new.pdf"), other);
}

TEST_F(SeveralTextsTest, OneOutputTakesOneTextAlone) {
    writeFile("mail.txt", mail(false));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string wrote;  // the bytes in out.bin, or "" when none
    };
    const std::vector<Case> cases{
        {{"decode", "-o", "out.bin", "mail.txt"}, 1, ""},
        {{"decode", "--lenient", "-o", "out.bin", "mail.txt"}, 1, ""},
        {{"decode", "--text", "2", "-o", "out.bin", "mail.txt"}, 0, b_},
        {{"decode", "--text", "1", "-o", "out.bin", "mail.txt"}, 0, a_},
        {{"decode", "--text", "3", "-o", "out.bin", "mail.txt"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joinLines(c.arguments));
        fs::remove("out.bin");
        const CliRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.wrote.empty())
            EXPECT_FALSE(fs::exists("out.bin"));
        else
            EXPECT_EQ(readFile("out.bin"), c.wrote);
    }
    const CliRun refused = runTool({"decode", "-o", "out.bin", "mail.txt"});
    EXPECT_EQ(refused.err, "tarvinel-cli: mail.txt: holds 2 texts; choose one with --text N (info lists them)\n");
    const CliRun toStdout = runTool({"decode", "-c", "mail.txt"});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_EQ(toStdout.data, "");
    EXPECT_EQ(runTool({"decode", "--text", "2", "-c", "mail.txt"}).data, b_);
}

TEST_F(SeveralTextsTest, InfoReportsEveryTextAndFailsForADamagedOne) {
    // The second text loses a data line: the first is still reported sound.
    std::vector<std::string> lines = crlfLines(mail(false));
    const std::size_t second = lines.size() - crlfLines(readFile("b.trv")).size();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(second) + 2);
    writeFile("mail.txt", joinLines(lines));
    const CliRun run = runTool({"info", "mail.txt"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(
        run.out.substr(0, run.out.find("\n\ntext: 2")),
        "text: 1 of 2, line 3\nname: a.pdf\nbytes: 700\nmethod: Tarvinel 2.0\nwidth: 4\nchecksum: ok\nstatus: ok");
    const std::string secondReport = run.out.substr(run.out.find("\n\ntext: 2") + 2);
    EXPECT_EQ(secondReport.rfind(
                  "text: 2 of 2, line " + std::to_string(second + 1) +
                      "\nname: b.zip\nbytes: 3000\nmethod: Tarvinel 2.0\nwidth: 2\nchecksum: none\nstatus: damaged: ",
                  0),
              0u)
        << run.out;
}

}  // namespace
}  // namespace tarvinel::cli::testing

// Real mails, as Python's email package writes them, read as mail: each
// text part decoded by its transfer encoding, every text of every message
// found and told, a repeat skipped, a mail without a text said to be one.
#include <map>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "mail_files.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;
using test::makeMail;

class MailInputTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Lines of 80 characters, and a checksum line: a mail program
        // sends this one quoted-printable.
        encodeOk("a.pdf", a_, {"-w", "5", "--checksum"}, "a.trv");
        encodeOk("b.zip", b_, {}, "b.trv");
        encodeOk("c.txt", c_, {"-w", "2", "--checksum"}, "c.trv");
        for (const char* name : {"a.pdf", "b.zip", "c.txt"}) fs::remove(name);
    }

    // Decodes `mail` in a folder of its own, where nothing else lies.
    CliRun decodeAlone(const std::string& mail, const std::vector<std::string>& options = {}) {
        fs::create_directory("out");
        fs::rename(mail, "out/" + mail);
        std::vector<std::string> arguments{"decode"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("out/" + mail);
        return runTool(arguments);
    }

    std::string a_ = randomBytes(4000, 11);
    std::string b_ = randomBytes(2500, 12);
    std::string c_ = randomBytes(900, 13);
};

// Each kind of mail gives its files, whatever transfer encoding the mail
// program chose for the part that carries them.
TEST_F(MailInputTest, EveryTextOfEveryMessageIsDecodedExactly) {
    struct Case {
        std::string name;
        std::string kind;
        std::vector<std::string> texts;
        std::string encoding;  // what the mail must hold, so that the case tests it
        std::string err;
    };
    const std::vector<Case> cases{
        {"two texts in one body",
         "body",
         {"b.trv", "c.trv"},
         "7bit",
         "tarvinel-cli: wrote out/b.zip\ntarvinel-cli: wrote out/c.txt\n"},
        {"a quoted-printable body",
         "body",
         {"a.trv"},
         "Content-Transfer-Encoding: quoted-printable",
         "tarvinel-cli: wrote out/a.pdf\n"},
        {"base64 text attachments",
         "attachment",
         {"a.trv", "b.trv"},
         "Content-Transfer-Encoding: base64",
         "tarvinel-cli: wrote out/a.pdf\ntarvinel-cli: wrote out/b.zip\n"},
        {"an mbox of three messages",
         "mbox",
         {"a.trv", "b.trv", "c.trv"},
         "\nFrom ",
         "tarvinel-cli: wrote out/a.pdf\ntarvinel-cli: wrote out/b.zip\ntarvinel-cli: wrote out/c.txt\n"},
        {"a plain and an HTML alternative", "alternative", {"b.trv"}, "text/html", "tarvinel-cli: wrote out/b.zip\n"},
    };
    // Each text's file and bytes.
    const std::map<std::string, std::pair<std::string, std::string>> files{
        {"a.trv", {"a.pdf", a_}}, {"b.trv", {"b.zip", b_}}, {"c.trv", {"c.txt", c_}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("out");
        makeMail(c.kind, "mail.eml", c.texts);
        ASSERT_NE(readFile("mail.eml").find(c.encoding), std::string::npos);
        const std::string mail = readFile("mail.eml");
        const CliRun run = decodeAlone("mail.eml");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        for (const std::string& text : c.texts) {
            const auto& [file, bytes] = files.at(text);
            EXPECT_EQ(readFile("out/" + file), bytes) << file;
        }
        EXPECT_EQ(readFile("out/mail.eml"), mail) << "the input is never altered";
    }
}

// The quoted-printable part read as it stands fails; decoded, its bytes are
// exact and the checksum line confirms them.
TEST_F(MailInputTest, AQuotedPrintableTextDecodesStrictlyToItsBytes) {
    makeMail("body", "mail.eml", {"a.trv"});
    ASSERT_NE(readFile("mail.eml").find("=\n"), std::string::npos) << "soft line breaks";
    const CliRun run = runTool({"decode", "-c", "mail.eml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.data, a_);
    const CliRun info = runTool({"info", "mail.eml"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "name: a.pdf\nbytes: 4000\nmethod: Tarvinel 2.0\nwidth: 5\nchecksum: ok\nstatus: ok\n");
}

// info lists every text of an mbox by message, part and line within it, and
// decode takes one by its number.
TEST_F(MailInputTest, InfoListsTheTextsOfAnMboxByMessage) {
    makeMail("mbox", "box.mbox", {"a.trv", "b.trv", "c.trv"});
    const CliRun info = runTool({"info", "box.mbox"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("text: 1 of 3, message 1, part 1, line 4\nname: a.pdf\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("text: 2 of 3, message 2, part 1, line 4\nname: b.zip\n"), std::string::npos) << info.out;
    // The third is attached: the body's words are part 1.
    EXPECT_NE(info.out.find("text: 3 of 3, message 3, part 2, line 1\nname: c.txt\n"), std::string::npos) << info.out;
    const CliRun second = runTool({"decode", "--text", "2", "-c", "box.mbox"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.data, b_);
}

// A reply quotes the text it answers and attaches the original: one file,
// the quoted copy told as a repeat by a recovery that reads it (and whose
// checksum line confirms the quoted copy's bytes).
TEST_F(MailInputTest, AReplyQuotingATextGivesOneFile) {
    makeMail("reply", "mail.eml", {"c.trv"});
    const CliRun strict = decodeAlone("mail.eml");
    ASSERT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(strict.err, "tarvinel-cli: wrote out/c.txt\n");
    fs::remove("out/c.txt");
    const CliRun lenient = runTool({"decode", "--lenient", "out/mail.eml"});
    ASSERT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(lenient.err.find("tarvinel-cli: wrote out/c.txt\ntarvinel-cli: out/mail.eml: part 2, line 1: c.txt "
                               "again, as the text on part 1, line 4 gives it; skipped\n"),
              std::string::npos)
        << lenient.err;
    EXPECT_EQ(readFile("out/c.txt"), c_);
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"c.txt", "mail.eml"}));
}

TEST_F(MailInputTest, AMailWithoutATextSaysSoAndWritesNothing) {
    makeMail("no-text", "mail.eml", {});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"decode"}, {"decode", "--lenient"}, {"info"}}) {
        SCOPED_TRACE(shown(command));
        fs::remove_all("out");
        fs::create_directory("out");
        fs::copy_file("mail.eml", "out/mail.eml");
        std::vector<std::string> arguments = command;
        arguments.push_back("out/mail.eml");
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "tarvinel-cli: out/mail.eml: a mail with no Tarvinel text: 1 message read, 1 text part without a "
                  "header line\n");
        EXPECT_EQ(folderEntries("out"), std::vector<std::string>{"mail.eml"});
    }
}

// What does not start as a mail is read as it stands, as it always was:
// header-like words later in it change nothing.
TEST_F(MailInputTest, AnInputThatIsNoMailIsReadAsItStands) {
    const std::vector<std::pair<std::string, std::string>> inputs{
        {"a text alone", readFile("b.trv")},
        {"words first", "Hello,\r\nhere it is:\r\n\r\n" + readFile("b.trv")},
        {"a From line without header lines", "From ana, with love\r\n\r\n" + readFile("b.trv")},
        {"header-like words not at the start", "\r\nSubject: files\r\n\r\n" + readFile("b.trv")},
    };
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        writeFile("in.txt", bytes);
        const CliRun run = runTool({"decode", "-c", "in.txt"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.data, b_);
        const CliRun info = runTool({"info", "in.txt"});
        EXPECT_EQ(info.out.find("text:"), std::string::npos) << info.out;
    }
}

// Damage --lenient mends in a mail's second text is told at its place in
// the mail (which part, which line of it as decoded), where a reader looks,
// not at a line of the decoded copy.
TEST_F(MailInputTest, DamageMendedInAMailIsToldByItsPartAndLine) {
    std::vector<std::string> lines = crlfLines(readFile("c.trv"));
    lines.at(3).replace(0, 2, "~~");  // a pair above the largest value
    writeFile("c.trv", joinLines(lines));
    makeMail("attachment", "mail.eml", {"b.trv", "c.trv"});
    const CliRun run = decodeAlone("mail.eml", {"--lenient"});
    EXPECT_EQ(run.status, 3) << run.err;
    // The body is the first text part, the attachments the next two.
    EXPECT_NE(run.err.find("tarvinel-cli: out/mail.eml: part 3, line 4: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarvinel::cli::testing

// The parts of a split file sent by mail, as Python's email package writes
// the mails: gathered from every text of every mail (and part file) of one
// command, joined once all are there, and named when one is missing.
#include <sys/resource.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "mail_files.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;
using test::makeMail;

class MailPartsTest : public CliTest {
protected:
    // f.bin split in three; width 5 makes a mail program send a part's
    // body quoted-printable.
    void SetUp() override {
        CliTest::SetUp();
        writeFile("f.bin", bytes_);
        const CliRun split = runTool({"encode", "--split", "5000", "-w", "5", "f.bin"});
        ASSERT_EQ(split.status, 0) << split.err;
        ASSERT_EQ(folderEntries("."),
                  (std::vector<std::string>{"f.bin", "f.bin.001.trv", "f.bin.002.trv", "f.bin.003.trv"}));
        fs::remove("f.bin");
        fs::create_directory("out");
    }

    // Runs `command` on `inputs`, each a name in out/.
    static CliRun run(std::vector<std::string> command, const std::vector<std::string>& inputs) {
        for (const std::string& input : inputs) command.push_back("out/" + input);
        return runTool(command);
    }

    // The part's text, its data lines `a` and `b` swapped: each decodes,
    // but the slice is no longer the one the part's hash names.
    static void swapDataLines(const std::string& part, std::size_t a, std::size_t b) {
        std::vector<std::string> lines = crlfLines(readFile(part));
        std::swap(lines.at(a), lines.at(b));
        writeFile(part, joinLines(lines));
    }

    std::string bytes_ = randomBytes(9000, 21);
};

// Each case: how the parts travel, and the inputs given, in no order.
TEST_F(MailPartsTest, PartsInMailsAreJoinedToTheExactFile) {
    struct Mail {
        std::string kind;
        std::string name;
        std::vector<std::string> texts;
    };
    struct Case {
        std::string name;
        std::vector<Mail> mails;
        std::vector<std::string> partFiles;  // moved to out/ as they are
        std::vector<std::string> inputs;
        std::string mustHold;  // in the first mail, so that the case tests it
    };
    const std::vector<Case> cases{
        {"each part in its own mail, one quoted-printable",
         {{"body", "m3.eml", {"f.bin.003.trv"}},
          {"attachment", "m1.eml", {"f.bin.001.trv"}},
          {"body", "m2.eml", {"f.bin.002.trv"}}},
         {},
         {"m3.eml", "m1.eml", "m2.eml"},
         "Content-Transfer-Encoding: quoted-printable"},
        {"three parts in one mbox",
         {{"mbox", "box.mbox", {"f.bin.002.trv", "f.bin.003.trv", "f.bin.001.trv"}}},
         {},
         {"box.mbox"},
         "\nFrom "},
        {"two parts in one body",
         {{"body", "m.eml", {"f.bin.003.trv", "f.bin.001.trv"}}},
         {"f.bin.002.trv"},
         {"f.bin.002.trv", "m.eml"},
         "f.bin.003"},
        {"a part file between two mails",
         {{"attachment", "m3.eml", {"f.bin.003.trv"}}, {"body", "m2.eml", {"f.bin.002.trv"}}},
         {"f.bin.001.trv"},
         {"m3.eml", "f.bin.001.trv", "m2.eml"},
         "Content-Transfer-Encoding: base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& entry : folderEntries("out")) fs::remove("out/" + entry);
        for (const Mail& mail : c.mails) makeMail(mail.kind, "out/" + mail.name, mail.texts);
        for (const std::string& part : c.partFiles) fs::copy_file(part, "out/" + part);
        ASSERT_NE(readFile("out/" + c.mails.front().name).find(c.mustHold), std::string::npos);
        const std::string firstMail = readFile("out/" + c.mails.front().name);

        const CliRun decoded = run({"decode"}, c.inputs);
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(decoded.err, "tarvinel-cli: wrote out/f.bin from 3 parts\n");
        EXPECT_EQ(readFile("out/f.bin"), bytes_);
        std::vector<std::string> entries = c.inputs;
        entries.push_back("f.bin");
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(folderEntries("out"), entries) << "no part is written as a file of its own";
        EXPECT_EQ(readFile("out/" + c.mails.front().name), firstMail) << "the input is never altered";
    }
}

// A mbox of every part gives the file to standard output, as one text does.
TEST_F(MailPartsTest, AMailOfEveryPartGoesToStandardOutput) {
    makeMail("mbox", "out/box.mbox", {"f.bin.003.trv", "f.bin.001.trv", "f.bin.002.trv"});
    const CliRun decoded = run({"decode", "-c"}, {"box.mbox"});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.data, bytes_);
    EXPECT_EQ(folderEntries("out"), std::vector<std::string>{"box.mbox"});
}

TEST_F(MailPartsTest, AMissingMailIsNamedAndNothingIsWritten) {
    makeMail("body", "out/m3.eml", {"f.bin.003.trv"});
    makeMail("attachment", "out/m1.eml", {"f.bin.001.trv"});
    const CliRun strict = run({"decode"}, {"m3.eml", "m1.eml"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err,
              "tarvinel-cli: f.bin: part 2 of 3, bytes 3,691\u20137,381, is missing\n"
              "tarvinel-cli: f.bin: nothing written; give every part, or --lenient\n");
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"m1.eml", "m3.eml"}));

    const CliRun lenient = run({"decode", "--lenient"}, {"m3.eml", "m1.eml"});
    EXPECT_EQ(lenient.status, 3) << lenient.err;
    EXPECT_NE(lenient.err.find("part 2 of 3, bytes 3,691\u20137,381, is missing: written as zeros"), std::string::npos)
        << lenient.err;
    EXPECT_NE(lenient.err.find("wrote out/f.bin from 2 of 3 parts"), std::string::npos) << lenient.err;
    std::string expected = bytes_;
    std::fill(expected.begin() + 3691, expected.begin() + 7382, '\0');
    EXPECT_EQ(readFile("out/f.bin"), expected);
}

// A mail may carry a part beside a text of its own: that text is written
// as ever, the part joins its siblings.
TEST_F(MailPartsTest, AMailOfAPartAndAnotherTextGivesBoth) {
    const std::string other = randomBytes(700, 22);
    encodeOk("b.zip", other, {}, "b.trv");
    fs::remove("b.zip");
    makeMail("body", "out/m2.eml", {"b.trv", "f.bin.002.trv"});
    makeMail("mbox", "out/box.mbox", {"f.bin.001.trv", "f.bin.003.trv"});
    const CliRun decoded = run({"decode"}, {"m2.eml", "box.mbox"});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.err, "tarvinel-cli: wrote out/b.zip\ntarvinel-cli: wrote out/f.bin from 3 parts\n");
    EXPECT_EQ(readFile("out/b.zip"), other);
    EXPECT_EQ(readFile("out/f.bin"), bytes_);

    // One output takes one text: the mail holds two.
    const CliRun one = run({"decode", "-c"}, {"m2.eml"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, "tarvinel-cli: out/m2.eml: holds 2 texts; choose one with --text N (info lists them)\n");
}

// A reply quotes the part it attaches: the quoted copy, which a recovery
// finds, is the part again, not a file of its own.
TEST_F(MailPartsTest, AReplyQuotingAPartGivesTheFileAlone) {
    makeMail("body", "out/m1.eml", {"f.bin.001.trv"});
    makeMail("reply", "out/re.eml", {"f.bin.002.trv"});
    makeMail("body", "out/m3.eml", {"f.bin.003.trv"});
    const std::string wrote = "tarvinel-cli: wrote out/f.bin from 3 parts\n";
    const std::vector<std::pair<std::string, std::string>> runs{
        {"", wrote},
        {"--lenient",
         "tarvinel-cli: out/re.eml: part 1, line 4: f.bin.002 again, as the text on part 2, line 1 "
         "gives it; skipped\n" +
             wrote},
    };
    for (const auto& [option, err] : runs) {
        SCOPED_TRACE(option);
        fs::remove("out/f.bin");
        std::vector<std::string> command{"decode"};
        if (!option.empty()) command.push_back(option);
        const CliRun decoded = run(command, {"m1.eml", "re.eml", "m3.eml"});
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(decoded.err, err);
        EXPECT_EQ(readFile("out/f.bin"), bytes_);
        EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"f.bin", "m1.eml", "m3.eml", "re.eml"}));
    }
}

// A part at fault is named by its place in the mail it came in, not by the
// decoded copy's lines nor by the mail of another part.
TEST_F(MailPartsTest, APartAtFaultIsNamedByItsPlaceInTheMail) {
    makeMail("attachment", "out/m1.eml", {"f.bin.001.trv"});
    makeMail("body", "out/m3.eml", {"f.bin.003.trv"});

    swapDataLines("f.bin.002.trv", 2, 3);
    makeMail("mbox", "out/box.mbox", {"f.bin.001.trv", "f.bin.002.trv"});
    const CliRun mismatch = run({"decode"}, {"m1.eml", "box.mbox", "m3.eml"});
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_EQ(mismatch.err,
              "tarvinel-cli: out/box.mbox: message 2, part 1, line 4: part 2 of 3, bytes 3,691\u20137,381, does "
              "not match its hash: the part was altered\n")
        << mismatch.err;
    EXPECT_FALSE(fs::exists("out/f.bin"));

    // Part lines that no longer read: that text is told, and its part is
    // missing from the set.
    std::vector<std::string> lines = crlfLines(readFile("f.bin.002.trv"));
    const auto at =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("*** AT "); });
    ASSERT_NE(at, lines.end());
    *at = "*** AT twelve";
    writeFile("f.bin.002.trv", joinLines(lines));
    makeMail("body", "out/m2.eml", {"f.bin.002.trv"});
    const CliRun damaged = run({"decode"}, {"m1.eml", "m2.eml", "m3.eml"});
    EXPECT_EQ(damaged.status, 1);
    // The body's words take its first three lines.
    const std::string line = std::to_string(3 + (at - lines.begin()) + 1);
    EXPECT_NE(
        damaged.err.find("tarvinel-cli: out/m2.eml: part 1, line " + line + ": Damaged part lines after the footer\n"),
        std::string::npos)
        << damaged.err;
    EXPECT_NE(damaged.err.find("part 2 of 3, bytes 3,691\u20137,381, is missing"), std::string::npos) << damaged.err;
    EXPECT_EQ(folderEntries("out"), (std::vector<std::string>{"box.mbox", "m1.eml", "m2.eml", "m3.eml"}));
}

// Damage that --lenient mends inside a part is told where that part is:
// its own file, or its mail's part and line, not the first input's name
// nor the decoded copy's line.
TEST_F(MailPartsTest, DamageMendedInAPartIsToldWhereThePartIs) {
    const auto damageDataLine = [](const std::string& part, std::size_t index) {
        std::vector<std::string> lines = crlfLines(readFile(part));
        lines.at(index).replace(0, 2, "~~");  // a pair above the largest value
        writeFile(part, joinLines(lines));
    };
    damageDataLine("f.bin.003.trv", 4);
    damageDataLine("f.bin.002.trv", 2);
    fs::copy_file("f.bin.003.trv", "out/f.bin.003.trv");
    makeMail("body", "out/m2.eml", {"f.bin.002.trv"});
    makeMail("attachment", "out/m1.eml", {"f.bin.001.trv"});

    const CliRun decoded = run({"decode", "--lenient"}, {"f.bin.003.trv", "m2.eml", "m1.eml"});
    EXPECT_EQ(decoded.status, 3) << decoded.err;
    EXPECT_NE(decoded.err.find("tarvinel-cli: out/f.bin.003.trv: line 5: "), std::string::npos) << decoded.err;
    // The body's words take its first three lines.
    EXPECT_NE(decoded.err.find("tarvinel-cli: out/m2.eml: part 1, line 6: "), std::string::npos) << decoded.err;
    EXPECT_EQ(decoded.err.find("out/m1.eml"), std::string::npos) << decoded.err;
    EXPECT_NE(decoded.err.find("wrote out/f.bin from 3 parts"), std::string::npos) << decoded.err;
    EXPECT_EQ(readFile("out/f.bin").size(), bytes_.size());
}

// Each mail of a part stays open until the join: many mails need more
// descriptors than a low soft limit gives, which the hard limit allows.
TEST_F(MailPartsTest, AFileInManyMailsIsJoinedUnderALowDescriptorLimit) {
    for (const std::string& entry : folderEntries(".")) fs::remove_all(entry);
    const std::string bytes = bytes_.substr(0, 3000);
    writeFile("g.bin", bytes);
    ASSERT_EQ(runTool({"encode", "--split", "1000", "-w", "1", "g.bin"}).status, 0);
    fs::remove("g.bin");
    fs::create_directory("out");
    std::vector<std::string> mails;
    for (const std::string& part : folderEntries(".")) {
        if (!part.ends_with(".trv")) continue;
        mails.push_back(part + ".eml");
        makeMail("body", "out/" + mails.back(), {part});
    }
    std::reverse(mails.begin(), mails.end());
    ASSERT_GE(mails.size(), 6u);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open = static_cast<rlim_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
    rlimit low = saved;
    low.rlim_cur = open + mails.size();  // one a mail, where each keeps three
    if (low.rlim_cur >= low.rlim_max) GTEST_SKIP() << "the hard limit is as low";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const CliRun decoded = run({"decode"}, mails);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(readFile("out/g.bin"), bytes);
}

TEST_F(MailPartsTest, InfoTellsThePartsOfMailsAndTheMissingOnes) {
    makeMail("body", "out/m3.eml", {"f.bin.003.trv"});
    makeMail("attachment", "out/m1.eml", {"f.bin.001.trv"});
    const CliRun info = run({"info"}, {"m3.eml", "m1.eml"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("part: 3 of 3, bytes 7,382\u20138,999 of 9,000, id "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("part: 1 of 3, bytes 0\u20133,690 of 9,000, id "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(": 2 of 3 given\npart 2 of 3, bytes 3,691\u20137,381, is missing\n"), std::string::npos)
        << info.out;
}

}  // namespace
}  // namespace tarvinel::cli::testing

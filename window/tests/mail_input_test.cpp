// A saved mail (.eml, mbox) given to the decode tab is read as mail, its
// parts decoded by their transfer encodings as the command line reads
// them: its first text fills the form and decodes to its exact bytes, the
// others are offered as a plain file's are, the parts of a split file it
// carries are joined; without the mail reader it is read as it stands.
#include "EnvelopeFiles.hpp"
#include "StatusLine.hpp"
#include "WindowFixture.hpp"
#include "child_process.hpp"
#include "mail_files.hpp"
#include "part_texts.hpp"

#include <tarvinel/codec.hpp>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <map>

namespace tarvinel::window::test {
namespace {

constexpr int kMailRunTimeoutMs = 120'000;
// Set for the copy of this program that runs without the mail reader.
constexpr char kAloneVariable[] = "TARVINEL_TEST_WITHOUT_MAIL_READER";

std::string mailedTextOf(const std::string& bytes, const std::string& name, std::int32_t width = 4,
                         bool checksum = false) {
    MemoryOutput text;
    EncodeOptions options;
    options.name = name;
    options.width = width;
    options.checksum = checksum;
    encode(MemoryInput(bytes), text, options);
    return text.bytes();
}

class WindowMailTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }

    // Writes `kind` of mail to `mail` in the window's folder, carrying the
    // texts named (keys of texts_), written outside it.
    std::string makeMail(const std::string& kind, const QString& mail, const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            const QString path = QDir(textFolder_.path()).filePath(QString::fromStdString(name));
            writeBytes(path, texts_.at(name));
            paths.push_back(path.toStdString());
        }
        tarvinel::test::makeMail(kind, pathOf(mail).toStdString(), paths);
        return readBytes(pathOf(mail));
    }

    // Names `mail` to decode, clicks GO! and answers the question about
    // the later texts with `decodeOthers` when one is asked; waits for
    // every run to end.
    void decodeMail(const QString& mail, bool decodeOthers = false) {
        nameTextToDecode(pathOf(mail));
        dialogs.yesNoAnswers = {decodeOthers};
        QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
        click(go());
        ASSERT_TRUE(ended.wait(kMailRunTimeoutMs));
        QTest::qWait(50);  // the question comes once the run's end is shown
        if (frm->runWorker().isRunning()) {
            ASSERT_TRUE(ended.wait(kMailRunTimeoutMs));
        }
        QTest::qWait(50);
        ASSERT_EQ(ended.first().first().value<RunWorker::Outcome>(), RunWorker::Outcome::Finished)
            << dialogs.errors.join(u'\n').toStdString();
    }

    QString status() const { return control<StatusLine>("LabelEstado")->accessibleName(); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    const std::string a_ = randomBytes(4000, 31);
    const std::string b_ = randomBytes(2500, 32);
    const std::string c_ = randomBytes(900, 33);
    // Lines of 80 characters and a checksum line: a mail program sends
    // a.trv quoted-printable.
    std::map<std::string, std::string> texts_{{"a.trv", mailedTextOf(a_, "a.pdf", 5, true)},
                                              {"b.trv", mailedTextOf(b_, "b.zip")},
                                              {"c.trv", mailedTextOf(c_, "c.txt", 2, true)}};
    QTemporaryDir textFolder_;
};

// Read as it stands, neither mail holds a text that decodes: the
// quoted-printable one breaks its lines with "=", the base64 one hides it.
TEST_F(WindowMailTest, ATextInAQuotedPrintableBodyOrABase64AttachmentDecodesExactly) {
    struct Case {
        const char* name;
        std::string kind;
        std::string text;
        std::string encoding;  // what the mail must hold, so that the case tests it
        QString output;
        const std::string* bytes;
    };
    const Case cases[] = {
        {"a quoted-printable body", "body", "a.trv", "Content-Transfer-Encoding: quoted-printable", "a.pdf", &a_},
        {"a base64 attachment", "attachment", "b.trv", "Content-Transfer-Encoding: base64", "b.zip", &b_},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string mail = makeMail(each.kind, "saved.eml", {each.text});
        ASSERT_NE(mail.find(each.encoding), std::string::npos);
        decodeMail("saved.eml");
        // The form was filled from the text's header, as for a .trv.
        EXPECT_EQ(output()->text(), pathOf(each.output));
        EXPECT_EQ(readBytes(pathOf(each.output)), *each.bytes);
        EXPECT_EQ(readBytes(pathOf("saved.eml")), mail) << "the input is never altered";
        EXPECT_EQ(files(), QStringList({each.output, "saved.eml"}));
        EXPECT_TRUE(dialogs.questions.isEmpty());
        QFile::remove(pathOf(each.output));
    }
}

TEST_F(WindowMailTest, AMailOfTwoTextsAsksAboutTheSecond) {
    makeMail("body", "saved.eml", {"b.trv", "c.trv"});
    decodeMail("saved.eml", true);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral(u"«%1» contiene 2 textos").arg(pathOf("saved.eml"))))
        << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.questions[0].contains(u"¿Decodificar el otro")) << dialogs.questions[0].toStdString();
    EXPECT_EQ(readBytes(pathOf("b.zip")), b_);
    EXPECT_EQ(readBytes(pathOf("c.txt")), c_);
    EXPECT_EQ(status(), "Hecho: c.txt");
}

// A text not written is placed in the mail by message, text part and line
// there: its line in the decoded parts would point nowhere in the mail.
TEST_F(WindowMailTest, ARepeatInAnMboxIsToldByItsPlaceInTheMail) {
    makeMail("mbox", "box.mbox", {"a.trv", "b.trv", "a.trv"});
    decodeMail("box.mbox", true);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(u"contiene 3 textos")) << dialogs.questions[0].toStdString();
    EXPECT_EQ(readBytes(pathOf("a.pdf")), a_);
    EXPECT_EQ(readBytes(pathOf("b.zip")), b_);
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The third is attached: the body's words are part 1.
    EXPECT_EQ(dialogs.messages[0],
              u"El texto del mensaje 3, parte 2, línea 1 repite «a.pdf», ya decodificado: se ha omitido.");
    EXPECT_EQ(status(), "Hecho: b.zip; 1 texto no se ha escrito");
}

// Parts of a split file sent in three mails of an mbox, the last attached
// in base64, make the file as parts beside each other do.
TEST_F(WindowMailTest, ThePartsOfASplitFileInAnMboxAreJoined) {
    const std::string whole = randomBytes(5000, 34);
    const std::vector<std::string> parts = tarvinel::test::partTexts(whole, "x.bin", 3000);
    ASSERT_EQ(parts.size(), 3u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parts.size(); ++i) names.push_back("x.bin.00" + std::to_string(i + 1) + ".trv");
    // In the wrong order: the join takes each by its number.
    for (std::size_t i = 0; i < parts.size(); ++i) texts_[names[i]] = parts[i];
    makeMail("mbox", "box.mbox", {names[2], names[0], names[1]});
    decodeMail("box.mbox");
    EXPECT_EQ(output()->text(), pathOf("x.bin"));
    EXPECT_EQ(readBytes(pathOf("x.bin")), whole);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join(u'\n').toStdString();
    EXPECT_EQ(files(), QStringList({"box.mbox", "x.bin"}));
}

// A copy of this program with no mail reader beside it runs the test
// below: the window then reads a mail as it stands, as the command line
// does, and a text whose body needs no decoding still decodes.
TEST_F(WindowMailTest, WithoutTheMailReaderAMailIsReadAsItStands) {
    const std::filesystem::path alone = std::filesystem::path(textFolder_.path().toStdString()) / "alone";
    std::filesystem::create_directory(alone);
    std::filesystem::copy_file("/proc/self/exe", alone / "window_tests");
    qputenv(kAloneVariable, "1");
    const tarvinel::test::ChildResult run = tarvinel::test::runProgram(
        (alone / "window_tests").string(), {"--gtest_filter=WindowMailTest.CopyWithoutTheMailReaderReadsAsItStands"});
    qunsetenv(kAloneVariable);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
}

TEST_F(WindowMailTest, CopyWithoutTheMailReaderReadsAsItStands) {
    if (qEnvironmentVariableIsEmpty(kAloneVariable)) GTEST_SKIP() << "run by WithoutTheMailReaderAMailIsReadAsItStands";
    const std::string mail = makeMail("body", "saved.eml", {"b.trv"});
    std::optional<Error> unread;
    ASSERT_EQ(openAsMail(Source(pathOf("saved.eml").toStdString()), nullptr, &unread), nullptr);
    ASSERT_TRUE(unread.has_value());
    EXPECT_EQ(unread->code(), ErrorCode::MailReaderUnavailable);
    decodeMail("saved.eml");
    EXPECT_EQ(readBytes(pathOf("b.zip")), b_);
    EXPECT_EQ(readBytes(pathOf("saved.eml")), mail);
}

}  // namespace
}  // namespace tarvinel::window::test

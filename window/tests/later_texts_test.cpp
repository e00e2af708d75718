// An input holding several texts (a saved mail, a thread of replies): the
// window decodes the first, says how many there are, and on "Sí" decodes
// the others beside it under their headers' names, replacing nothing and
// skipping a text that repeats an earlier one.
#include "EnvelopeFiles.hpp"
#include "StatusLine.hpp"
#include "WindowFixture.hpp"

#include <tarvinel/codec.hpp>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace tarvinel::window::test {
namespace {

constexpr int kThreadTimeoutMs = 120'000;

std::string textOf(const std::string& bytes, const std::string& name) {
    MemoryOutput text;
    EncodeOptions options;
    options.name = name;
    encode(MemoryInput(bytes), text, options);
    return text.bytes();
}

class LaterTextsTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }

    // Decodes thread.trv through GO!, answering the question about the
    // later texts with `decodeOthers` when one is asked, and waits for
    // every run to end.
    void decodeThread(const std::string& thread, bool decodeOthers) {
        writeBytes(pathOf("thread.trv"), thread);
        nameTextToDecode(pathOf("thread.trv"));
        dialogs.yesNoAnswers = {decodeOthers};
        QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
        click(go());
        ASSERT_TRUE(ended.wait(kThreadTimeoutMs));
        // The question comes once the first run's end is shown; a second
        // run follows a "Sí".
        QTest::qWait(50);
        if (frm->runWorker().isRunning()) {
            ASSERT_TRUE(ended.wait(kThreadTimeoutMs));
        }
        QTest::qWait(50);
    }

    QString status() const { return control<StatusLine>("LabelEstado")->accessibleName(); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    const std::string a = randomBytes(3000, 1);
    const std::string b = randomBytes(700, 2);
    const std::string c = randomBytes(1, 3);
};

TEST_F(LaterTextsTest, TheOthersAreDecodedBesideTheFirstAndARepeatIsSkipped) {
    // A reply quoting the first text holds it again, then two new texts.
    const std::string beforeRepeat = "Hola,\r\n" + textOf(a, "a.bin") + "\r\n> quoted\r\n";
    const std::string thread =
        beforeRepeat + textOf(a, "a.bin") + textOf(b, "b.bin") + "-- \r\nfirma\r\n" + textOf(c, "c.bin");
    const auto repeatLine = std::count(beforeRepeat.begin(), beforeRepeat.end(), '\n') + 1;
    decodeThread(thread, true);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral(u"«%1» contiene 4 textos").arg(pathOf("thread.trv"))))
        << dialogs.questions[0].toStdString();
    EXPECT_TRUE(
        dialogs.questions[0].contains(QStringLiteral(u"¿Decodificar los otros 3 en la carpeta «%1").arg(folder.path())))
        << dialogs.questions[0].toStdString();
    EXPECT_EQ(readBytes(pathOf("a.bin")), a);
    EXPECT_EQ(readBytes(pathOf("b.bin")), b);
    EXPECT_EQ(readBytes(pathOf("c.bin")), c);
    EXPECT_EQ(files(), QStringList({"a.bin", "b.bin", "c.bin", "thread.trv"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral(u"El texto de la línea %1 ").arg(repeatLine)))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains(u"repite «a.bin», ya decodificado: se ha omitido."))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(status(), "Hecho: b.bin, c.bin; 1 texto no se ha escrito");
}

TEST_F(LaterTextsTest, NoLeavesTheOthersAndOneTextAsksNothing) {
    struct Case {
        const char* name;
        std::string thread;
        int questions;
    };
    const Case cases[] = {
        {"two texts, No", textOf(a, "a.bin") + textOf(b, "b.bin"), 1},
        {"one text among mail lines", "From: x\r\n\r\n" + textOf(a, "a.bin") + "\r\nbye\r\n", 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QFile::remove(pathOf("a.bin"));
        dialogs.questions.clear();
        decodeThread(each.thread, false);
        EXPECT_EQ(dialogs.questions.size(), each.questions);
        EXPECT_EQ(readBytes(pathOf("a.bin")), a);
        EXPECT_EQ(files(), QStringList({"a.bin", "thread.trv"}));
        EXPECT_TRUE(status().startsWith("Hecho: a.bin")) << status().toStdString();
    }
}

TEST_F(LaterTextsTest, NothingIsReplacedAndEachTextNotWrittenIsTold) {
    writeBytes(pathOf("b.bin"), "the user's own b.bin");
    // Another text under the first one's name, with other bytes; one whose
    // name is already taken in the folder; one that decodes.
    const std::string thread = textOf(a, "a.bin") + textOf(c, "a.bin") + textOf(b, "b.bin") + textOf(c, "c.bin");
    decodeThread(thread, true);
    EXPECT_EQ(readBytes(pathOf("a.bin")), a);
    EXPECT_EQ(readBytes(pathOf("b.bin")), "the user's own b.bin");
    EXPECT_EQ(readBytes(pathOf("c.bin")), c);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QStringList told = dialogs.messages[0].split(u'\n');
    ASSERT_EQ(told.size(), 2) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(told[0].contains(u"se llama «a.bin», como otro anterior, pero su contenido es distinto"));
    EXPECT_TRUE(told[1].contains(u"no se ha escrito:") && told[1].contains(u"b.bin")) << told[1].toStdString();
    EXPECT_EQ(status(), "Hecho: c.bin; 2 textos no se han escrito");
    EXPECT_EQ(files(), QStringList({"a.bin", "b.bin", "c.bin", "thread.trv"}));
}

}  // namespace
}  // namespace tarvinel::window::test

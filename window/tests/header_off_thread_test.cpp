// The header is read off the window's thread, however the path arrives: the
// window keeps answering meanwhile, a "GO!" pressed in between waits for the
// fields, and a name that is no regular file (a FIFO with no writer) is
// never opened.
#include "EnvelopeFiles.hpp"
#include "HeaderReader.hpp"
#include "WindowFixture.hpp"
#include "test_files.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tarvinel::window::test {
namespace {

class HeaderOffThreadTest : public WindowTest {
protected:
    void SetUp() override {
        QDir::setCurrent(folder.path());
        original = randomBytes(1000, 21);
        writeBytes(pathOf("informe.pdf"), original);
        width3Text = encodedWidth3();
        QFile::remove(pathOf("informe.pdf"));
    }

    // A sound text of width 3: decoding it with the default width 4 fails.
    std::string encodedWidth3() {
        openWindow();
        widthBox()->setEditText("3");
        input()->setText(pathOf("informe.pdf"));
        output()->setText(pathOf("copia.trv"));
        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
        frm.reset();
        return readBytes(pathOf("copia.trv"));
    }

    void makeFifo(const QString& name) { ASSERT_EQ(::mkfifo(qPrintable(pathOf(name)), 0600), 0); }

    // A reader stuck waiting for the FIFO's writer is let go: it then reads
    // an empty stream.
    void releaseReaderOf(const QString& name) {
        const int writer = ::open(qPrintable(pathOf(name)), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }

    std::string original;
    std::string width3Text;
};

TEST_F(HeaderOffThreadTest, TheFieldsAreFilledWhenTheReadingEnds) {
    openWindow();
    input()->setText(pathOf("copia.trv"));
    frm->LeerCabecera(input()->text());
    EXPECT_TRUE(frm->headerInspectionPending());
    EXPECT_TRUE(output()->text().isEmpty());  // not read on the window's thread
    waitForHeaderInspection();
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
    EXPECT_EQ(widthBox()->currentText(), "3");
}

TEST_F(HeaderOffThreadTest, GoPressedWhileTheHeaderIsReadRunsWithTheHeadersFields) {
    openWindow();
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    frm->LeerCabecera(input()->text());
    ASSERT_TRUE(frm->headerInspectionPending());
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(" | ").toStdString();
    EXPECT_EQ(readBytes(pathOf("informe.pdf")), original);
}

// A "GO!" waiting for a header is dropped when the user changes what it was
// pressed on before the reading ends: another text chosen, the other tab.
TEST_F(HeaderOffThreadTest, GoWaitingForAHeaderIsDroppedWhenTheUserChangesTheFields) {
    QFile::copy(pathOf("copia.trv"), pathOf("otra.trv"));
    const std::function<void()> changes[] = {[this] { frm->LeerCabecera(pathOf("otra.trv")); },
                                             [this] { selectTabAsUser(0); }};
    for (const auto& change : changes) {
        openWindow();
        tabs()->setTabIndex(1);
        input()->setText(pathOf("copia.trv"));
        frm->LeerCabecera(input()->text());
        ASSERT_TRUE(frm->headerInspectionPending());
        go()->click();  // waits for the header
        change();
        waitForHeaderInspection();
        EXPECT_FALSE(frm->runWorker().isRunning());
        EXPECT_FALSE(QFileInfo::exists(pathOf("informe.pdf")));
        frm.reset();
    }
}

TEST_F(HeaderOffThreadTest, GoPressedWhileAFailingHeaderIsReadRunsNothing) {
    openWindow();
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    output()->setText(pathOf("out.bin"));
    frm->LeerCabecera(pathOf("missing.trv"));
    EXPECT_EQ(clickGoAndWait(), std::nullopt);
    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromUtf8("No se encuentra «%1»: no existe el archivo o la carpeta. File not found.")
                              .arg(pathOf("missing.trv"))});
    EXPECT_FALSE(QFileInfo::exists(pathOf("out.bin")));
    EXPECT_TRUE(go()->isEnabled());
}

TEST_F(HeaderOffThreadTest, APathTypedOnTheDecodeTabIsReadWhenEditingEnds) {
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> endEditing;
    };
    const Case cases[] = {
        {"Enter", [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }},
        {"leaving the box", [this](QLineEdit*) { output()->setFocus(); }},
    };
    openWindow();
    tabs()->setTabIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input()->clear();
        output()->clear();
        widthBox()->setEditText("4");
        typeInto(input(), pathOf("copia.trv"));
        EXPECT_TRUE(output()->text().isEmpty());
        c.endEditing(input());
        waitForHeaderInspection();
        EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
        EXPECT_EQ(widthBox()->currentText(), "3");
    }
    // The sound width-3 text now decodes; with width 4 it would be refused.
    output()->setText(pathOf("back.pdf"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    EXPECT_EQ(readBytes(pathOf("back.pdf")), original);
}

TEST_F(HeaderOffThreadTest, EndingEditingInspectsOnlyANewPathOfAFileOnTheDecodeTab) {
    QDir(folder.path()).mkdir("carpeta");
    struct Case {
        const char* name;
        int tab;
        QString typed;
    };
    const Case cases[] = {
        {"encode tab", 0, pathOf("copia.trv")},
        {"missing file", 1, pathOf("missing.trv")},
        {"folder", 1, pathOf("carpeta")},
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs()->setTabIndex(c.tab);
        input()->clear();
        typeInto(input(), c.typed);
        QTest::keyClick(input(), Qt::Key_Return);
        waitForHeaderInspection();
        EXPECT_TRUE(output()->text().isEmpty());
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }

    // Passing through the box without a change keeps what the user edited.
    tabs()->setTabIndex(1);
    input()->clear();
    typeInto(input(), pathOf("copia.trv"));
    QTest::keyClick(input(), Qt::Key_Return);
    waitForHeaderInspection();
    output()->setText("edited by hand");
    input()->setFocus();
    QTest::keyClick(input(), Qt::Key_Return);
    output()->setFocus();
    waitForHeaderInspection();
    EXPECT_EQ(output()->text(), "edited by hand");
}

TEST_F(HeaderOffThreadTest, AFifoOnTheCommandLineIsNeverOpened) {
    makeFifo("tuberia.trv");
    openWindow({pathOf("tuberia.trv")});  // would hang in open() if it were opened
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_EQ(input()->text(), pathOf("tuberia.trv"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QString::fromUtf8("no es un archivo normal")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(output()->text().isEmpty());
}

TEST_F(HeaderOffThreadTest, AFifoAsInputOfARunIsRefusedBeforeAnythingOpensIt) {
    makeFifo("tuberia.bin");
    openWindow();
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        dialogs.messages.clear();
        tabs()->setTabIndex(tab);
        input()->setText(pathOf("tuberia.bin"));
        output()->setText(pathOf("out.trv"));
        EXPECT_EQ(clickGoAndWait(), std::nullopt);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().contains(QString::fromUtf8("«%1»").arg(pathOf("tuberia.bin"))));
        EXPECT_EQ(frm->focusWidget(), input());
        EXPECT_FALSE(QFileInfo::exists(pathOf("out.trv")));
    }
    selectTabAsUser(0);
    output()->clear();
    selectTabAsUser(1);  // turning to the decode tab does not open it either
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The input is looked at when GO! is pressed, and a question may be open
// before the run starts: time enough for its name to be pointed at a FIFO.
// The run reads only what it opened and found regular.
TEST_F(HeaderOffThreadTest, AFifoSwappedInAfterGoWasPressedIsRefusedByTheRun) {
    writeBytes(pathOf("fuente.bin"), original);
    struct Case {
        const char* name;
        int tab;
        QString input;
    };
    const Case cases[] = {{"encode", 0, QStringLiteral("fuente.bin")}, {"decode", 1, QStringLiteral("copia.trv")}};
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        tabs()->setTabIndex(c.tab);
        input()->setText(pathOf(c.input));
        output()->setText(pathOf("existente.out"));
        writeBytes(pathOf("existente.out"), "kept");
        dialogs.yesNoAnswers = {true};
        dialogs.whileAsking = [&] {
            ASSERT_TRUE(QFile::remove(pathOf(c.input)));
            makeFifo(c.input);
        };
        const std::optional<RunWorker::Outcome> outcome = clickGoAndWait();
        dialogs.whileAsking = {};
        if (!outcome) releaseReaderOf(c.input);  // the run hung on the FIFO: end the test
        EXPECT_EQ(outcome, RunWorker::Outcome::Failed);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(
            dialogs.errors.first().contains(QString::fromUtf8("«%1» no es un archivo normal").arg(pathOf(c.input))))
            << dialogs.errors.first().toStdString();
        EXPECT_EQ(readBytes(pathOf("existente.out")), "kept");
        EXPECT_TRUE(go()->isEnabled());
    }
}

// A text of gigabytes whose footer is searched for is not read to its end
// once nobody waits for the reading: the window closing stops it at its next
// block. The kernel's count of the bytes read shows it.
TEST(HeaderReaderTest, AReadingNobodyWaitsForStopsAtItsNextBlock) {
    QTemporaryDir folder;
    const QString huge = folder.filePath("huge.trv");
    // A header, then zeros to the end and no footer: a hole, no disk used.
    writeBytes(huge, joinLines({header20("huge.bin", 1, 4)}));
    constexpr qint64 kSize = qint64{4} << 30;
    ASSERT_TRUE(QFile::resize(huge, kSize));

    const std::int64_t before = tarvinel::test::bytesReadSoFar();
    auto reader = std::make_unique<HeaderReader>();
    reader->start(huge);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tarvinel::test::bytesReadSoFar() - before > (std::int64_t{8} << 20); }, 60'000));
    reader.reset();
    EXPECT_LT(tarvinel::test::bytesReadSoFar() - before, kSize / 4);
}

}  // namespace
}  // namespace tarvinel::window::test

// The end of a run, whoever ends it: Escape, or GO! reading "Cancelar",
// stops it and leaves the folder as it was; the status line at the foot of
// the window says how it ended, to the eye and to a screen reader; and while
// it runs the focus is always on a control the user can press.
#include "EnvelopeFiles.hpp"
#include "Mnemonic.hpp"
#include "StatusLine.hpp"
#include "WindowFixture.hpp"

#include <tarvinel/run_status.hpp>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <functional>

namespace tarvinel::window::test {
namespace {

constexpr int kRunTimeoutMs = 120'000;

class RunEndTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }

    StatusLine* status() const { return control<StatusLine>("LabelEstado"); }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Names a sparse input large enough that its run is still under way
    // when the test acts right after starting it, and big.trv as output.
    void nameLongEncode() {
        {
            QFile big(pathOf("big.bin"));
            ASSERT_TRUE(big.open(QIODevice::WriteOnly));
            ASSERT_TRUE(big.resize(512LL * 1024 * 1024));
        }
        input()->setText(pathOf("big.bin"));
        output()->setText(pathOf("big.trv"));
        if (QFileInfo::exists(pathOf("big.trv"))) dialogs.yesNoAnswers = {true};
    }

    RunWorker::Outcome waitForTheEnd(QSignalSpy& ended) {
        if (ended.isEmpty() && !ended.wait(kRunTimeoutMs)) ADD_FAILURE() << "the run did not end";
        return ended.isEmpty() ? RunWorker::Outcome::Failed : ended.first().first().value<RunWorker::Outcome>();
    }
};

TEST_F(RunEndTest, EscapeOrCancelarStopsTheRunAndLeavesTheFolderAsItWas) {
    // A click on "Cancelar" that is not the second of a double click.
    const int doubleClick = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    struct Case {
        const char* name;
        std::function<void()> cancel;
        bool outputExists;
    };
    const Case cases[] = {
        {"Escape", [this] { QTest::keyClick(go(), Qt::Key_Escape); }, false},
        {"Escape over an output being replaced", [this] { QTest::keyClick(go(), Qt::Key_Escape); }, true},
        {"a click on Cancelar", [this] { QTest::mouseClick(go(), Qt::LeftButton); }, true},
        {"Alt+N", [this] { QTest::keyClick(frm.get(), Qt::Key_N, Qt::AltModifier); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pathOf("big.trv"));
        if (c.outputExists) writeBytes(pathOf("big.trv"), "an existing output");
        QStringList expected = filesInFolder() << "big.bin";
        expected.sort();
        QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
        nameLongEncode();
        click(go());
        ASSERT_TRUE(frm->runWorker().isRunning());
        EXPECT_EQ(go()->text(), "Ca&ncelar");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(go())->text(QAccessible::Name), "Cancelar");
        EXPECT_TRUE(go()->isEnabled());

        c.cancel();
        EXPECT_EQ(waitForTheEnd(ended), RunWorker::Outcome::Cancelled);
        EXPECT_EQ(filesInFolder(), expected);
        if (c.outputExists) {
            EXPECT_EQ(readBytes(pathOf("big.trv")), "an existing output");
        }
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_EQ(status()->told(), "Cancelado: no se ha escrito nada en big.trv");
        EXPECT_EQ(go()->text(), "&GO!");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(go())->text(QAccessible::Name), "GO!");
        EXPECT_EQ(gauge()->progress(), 0);
        EXPECT_TRUE(widthBoxAvailable());  // held for the run, given back
        QFile::remove(pathOf("big.bin"));
    }
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClick);
}

// A double click on GO! is two clicks: the second lands on "Cancelar" and
// must not undo what the first started.
TEST_F(RunEndTest, TheSecondClickOfADoubleClickDoesNotCancel) {
    writeBytes(pathOf("data.bin"), randomBytes(3'000'000, 9));
    input()->setText(pathOf("data.bin"));
    output()->setText(pathOf("data.trv"));
    QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
    QTest::mouseClick(go(), Qt::LeftButton);
    ASSERT_TRUE(frm->runWorker().isRunning());
    QTest::mouseClick(go(), Qt::LeftButton);
    EXPECT_EQ(waitForTheEnd(ended), RunWorker::Outcome::Finished);
    EXPECT_TRUE(QFileInfo::exists(pathOf("data.trv")));
}

// However the run starts, the controls it takes away never keep the focus:
// it goes to "Cancelar", stays there whatever Tab does, and at the end goes
// back where it was when the run started (a GO! held for a header read runs
// wherever the focus has gone meanwhile).
TEST_F(RunEndTest, DuringARunTheFocusIsOnAnEnabledControl) {
    struct Case {
        const char* name;
        QWidget* focusBefore;
        std::function<void()> start;
        QWidget* focusAfter;
    };
    const Case cases[] = {
        {"Space on GO!", go(), [this] { QTest::keyClick(go(), Qt::Key_Space); }, go()},
        {"Alt+G in the input box", input(), [this] { QTest::keyClick(input(), Qt::Key_G, Qt::AltModifier); }, input()},
        {"GO! run from the input box", input(), [this] { frm->btnGOClick(); }, input()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nameLongEncode();
        QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
        c.focusBefore->setFocus();
        c.start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return frm->runWorker().isRunning(); }));
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}) {
            ASSERT_NE(frm->focusWidget(), nullptr);
            EXPECT_TRUE(frm->focusWidget()->isEnabled()) << frm->focusWidget()->objectName().toStdString();
            EXPECT_EQ(frm->focusWidget(), go());
            QTest::keyClick(frm->focusWidget(), key);
        }
        QTest::keyClick(go(), Qt::Key_Escape);
        EXPECT_EQ(waitForTheEnd(ended), RunWorker::Outcome::Cancelled);
        EXPECT_EQ(frm->focusWidget(), c.focusAfter);
        QFile::remove(pathOf("big.bin"));
    }
}

TEST_F(RunEndTest, TheEndIsToldOnTheStatusLineAndToAScreenReader) {
    writeBytes(pathOf("informe.pdf"), randomBytes(30'000, 4));
    input()->setText(pathOf("informe.pdf"));
    output()->setText(pathOf("informe.trv"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    const std::string size = messages::sizeText(QFileInfo(pathOf("informe.trv")).size());
    EXPECT_EQ(status()->told(), QString::fromStdString("Hecho: informe.trv, " + size));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status())->text(QAccessible::Name), status()->told());

    // Decoded, the size is the file's own.
    nameTextToDecode(pathOf("informe.trv"));
    QFile::remove(pathOf("informe.pdf"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    EXPECT_EQ(status()->told(), "Hecho: informe.pdf, 30,0 kB");

    // A failure is told as the error box tells it.
    input()->setText(pathOf("informe.trv"));
    output()->setText(pathOf("no/such/folder/x.bin"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Failed);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(status()->told().startsWith("Detenido: ")) << status()->told().toStdString();
    EXPECT_TRUE(dialogs.errors.first().startsWith(status()->told().mid(10))) << dialogs.errors.first().toStdString();
}

// A long name does not push the line out of the window: the eye sees it cut
// in the middle, the size still showing; the screen reader hears it whole.
TEST_F(RunEndTest, ALongStatusIsCutForTheEyeOnly) {
    const QString name = QString(120, QLatin1Char('n')) + ".trv";
    writeBytes(pathOf("data.bin"), "abc");
    input()->setText(pathOf("data.bin"));
    output()->setText(pathOf(name));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    const QString whole = status()->told();
    EXPECT_TRUE(whole.contains(name));
    EXPECT_LE(status()->fontMetrics().horizontalAdvance(status()->text()), status()->contentsRect().width());
    EXPECT_TRUE(status()->text().endsWith(whole.right(8))) << status()->text().toStdString();
    EXPECT_EQ(status()->toolTip(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status())->text(QAccessible::Name), whole);
}

}  // namespace
}  // namespace tarvinel::window::test

// Runs through "GO!" on real files: encode and decode round trips with both
// methods, the gauge and "GO!" during and after a run, runs that end in an
// error, and closing the window while a run is under way.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"
#include "test_files.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tarvinel::window::test {
namespace {

class RunTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }

    std::optional<RunWorker::Outcome> encode(const QString& from, const QString& to) {
        tabs()->setTabIndex(0);
        input()->setText(from);
        output()->setText(to);
        answerYesIfPresent(to);
        return clickGoAndWait();
    }

    // Decoding as a user does it: name the text on the decode tab so that
    // the header fills width and method, then name the output.
    std::optional<RunWorker::Outcome> decode(const QString& from, const QString& to) {
        nameTextToDecode(from);
        output()->setText(to);
        answerYesIfPresent(to);
        return clickGoAndWait();
    }

    // These runs mean to replace what is at their output: they say "Sí".
    void answerYesIfPresent(const QString& path) {
        if (QFileInfo::exists(path)) dialogs.yesNoAnswers.push_back(true);
    }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(RunTest, EveryMethodAndWidthRoundTripsThroughTheWindow) {
    struct Case {
        int methodIndex;
        const char* width;
        std::size_t size;
    };
    const Case cases[] = {
        {1, "1", 1000}, {1, "2", 13}, {1, "3", 0}, {1, "4", 100'003}, {1, "5", 777}, {0, "0", 70'001}, {0, "0", 1},
    };
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.methodIndex) + " width " + c.width + " size " + std::to_string(c.size));
        const std::string original = randomBytes(c.size, seed++);
        writeBytes(pathOf("original.bin"), original);
        pickMethodAsUser(c.methodIndex);
        widthBox()->setEditText(c.width);

        ASSERT_EQ(encode(pathOf("original.bin"), pathOf("encoded.trv")), RunWorker::Outcome::Finished);
        EXPECT_EQ(readBytes(pathOf("original.bin")), original);  // the input is never altered
        EXPECT_EQ(gauge()->progress(), 0);
        EXPECT_EQ(gauge()->maxValue(), static_cast<std::int32_t>(c.size));
        EXPECT_TRUE(go()->isEnabled());

        widthBox()->setEditText("junk");  // the header puts the right width back
        ASSERT_EQ(decode(pathOf("encoded.trv"), pathOf("decoded.bin")), RunWorker::Outcome::Finished);
        EXPECT_EQ(method()->currentText(), method()->itemText(c.methodIndex));
        EXPECT_EQ(readBytes(pathOf("decoded.bin")), original);
        EXPECT_EQ(gauge()->progress(), 0);
        EXPECT_TRUE(go()->isEnabled());
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(" | ").toStdString();
        EXPECT_EQ(filesInFolder(), (QStringList{"decoded.bin", "encoded.trv", "original.bin"}));
        QFile::remove(pathOf("decoded.bin"));
    }
}

TEST_F(RunTest, MethodOneTwoNeverReadsTheWidth) {
    writeBytes(pathOf("original.bin"), randomBytes(5000, 11));
    pickMethodAsUser(0);
    widthBox()->setEditText("abc");
    EXPECT_EQ(encode(pathOf("original.bin"), pathOf("encoded.trv")), RunWorker::Outcome::Finished);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pathOf("encoded.trv")));
}

TEST_F(RunTest, EveryControlTheRunWasStartedFromIsDisabledWhileItRuns) {
    writeBytes(pathOf("original.bin"), randomBytes(300'000, 3));
    input()->setText(pathOf("original.bin"));
    output()->setText(pathOf("encoded.trv"));
    pickMethodAsUser(0);  // the width box is off before the run and must stay off after it
    QWidget* const controls[] = {input(), output(), browseInput(), browseOutput(), method(), tabs()->tabBar()};
    QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
    go()->setFocus();
    click(go());
    ASSERT_TRUE(frm->runWorker().isRunning());
    for (QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(widthBox()->isEnabled());
    EXPECT_TRUE(go()->isEnabled());  // as the run's cancel button
    QTest::keyClick(frm.get(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(frm.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(tabs()->tabIndex(), 0);  // nor do the tab keys and the tab's Alt-letter
    writeBytes(pathOf("other.bin"), "other");
    EXPECT_FALSE(dropFiles({QUrl::fromLocalFile(pathOf("other.bin"))}));  // nor a dropped file
    EXPECT_EQ(input()->text(), pathOf("original.bin"));
    EXPECT_EQ(output()->text(), pathOf("encoded.trv"));
    ASSERT_TRUE(ended.wait(120'000));
    EXPECT_EQ(ended.size(), 1);
    for (QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(widthBoxUnavailable());
    EXPECT_EQ(frm->focusWidget(), go());  // a keyboard user goes on where they were
}

TEST_F(RunTest, DecodingATextWithoutEnvelopeSaysSo) {
    writeBytes(pathOf("plain.txt"), "no envelope here\r\njust text\r\n");
    tabs()->setTabIndex(1);
    input()->setText(pathOf("plain.txt"));
    output()->setText(pathOf("out.bin"));
    for (int methodIndex : {1, 0}) {
        dialogs.errors.clear();
        pickMethodAsUser(methodIndex);
        widthBox()->setEditText("4");
        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Failed);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors.first().contains(QString::fromUtf8("no es un texto de Tarvinel")))
            << dialogs.errors.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(pathOf("out.bin")));
        EXPECT_TRUE(go()->isEnabled());
        EXPECT_EQ(gauge()->progress(), 0);
    }
}

TEST_F(RunTest, RunEndingInAnErrorResetsTheGaugeAndGo) {
    // A damaged text: the header promises more than the data lines hold.
    // Large enough that the gauge has moved when the fault is found.
    writeBytes(pathOf("original.bin"), randomBytes(4'000'000, 5));
    ASSERT_EQ(encode(pathOf("original.bin"), pathOf("encoded.trv")), RunWorker::Outcome::Finished);
    std::string text = readBytes(pathOf("encoded.trv"));
    const std::size_t cut = text.find("\r\n", text.size() / 2);
    text = text.substr(0, cut + 2) + footer("original.bin", "Tarvinel 2.0") + "\r\n";
    writeBytes(pathOf("damaged.trv"), text);
    writeBytes(pathOf("decoded.bin"), "existing output");

    QSignalSpy progressed(&frm->runWorker(), &RunWorker::progressReported);
    EXPECT_EQ(decode(pathOf("damaged.trv"), pathOf("decoded.bin")), RunWorker::Outcome::Failed);
    EXPECT_FALSE(progressed.isEmpty());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(go()->isEnabled());
    EXPECT_EQ(gauge()->progress(), 0);
    EXPECT_EQ(readBytes(pathOf("decoded.bin")), "existing output");
    EXPECT_EQ(filesInFolder(), (QStringList{"damaged.trv", "decoded.bin", "encoded.trv", "original.bin"}));
}

TEST_F(RunTest, OutputInAMissingFolderShowsTheIoError) {
    writeBytes(pathOf("original.bin"), "abc");
    EXPECT_EQ(encode(pathOf("original.bin"), pathOf("no/such/folder/x.trv")), RunWorker::Outcome::Failed);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().endsWith('.'));
    EXPECT_TRUE(go()->isEnabled());
    EXPECT_EQ(gauge()->progress(), 0);
}

TEST_F(RunTest, RelativeNamesKeepTheFolderCurrentAtTheClick) {
    // Choosing a file elsewhere while a run goes on moves the current folder;
    // the run must still read and write the files named at the click.
    QTemporaryDir elsewhere;
    const std::string original = randomBytes(300'000, 5);
    writeBytes(pathOf("data.bin"), original);
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    input()->setText(QStringLiteral("data.bin"));
    output()->setText(QStringLiteral("data.trv"));
    QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
    click(go());
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ASSERT_TRUE(ended.wait(120'000));
    EXPECT_EQ(ended.first().first().value<RunWorker::Outcome>(), RunWorker::Outcome::Finished);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(filesInFolder(), (QStringList{"data.bin", "data.trv"}));
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_EQ(decode(pathOf("data.trv"), pathOf("back.bin")), RunWorker::Outcome::Finished);
    EXPECT_EQ(readBytes(pathOf("back.bin")), original);
}

// A private file's text is private, and so is what it decodes to: a new
// output gets its input's mode, less execution and the umask.
TEST_F(RunTest, NewOutputsAreNoMoreOpenThanTheirInput) {
    const auto modeOf = [this](const QString& name) {
        struct stat st {};
        ::stat(pathOf(name).toStdString().c_str(), &st);
        return st.st_mode & 07777;
    };
    struct Case {
        mode_t input;
        mode_t umask;
    };
    for (const Case c : {Case{0600, 022}, Case{0640, 077}, Case{0755, 022}}) {
        SCOPED_TRACE(std::to_string(c.input) + " umask " + std::to_string(c.umask));
        const tarvinel::test::UmaskGuard umask(c.umask);
        writeBytes(pathOf("key"), "a private key\n");
        ASSERT_EQ(::chmod(pathOf("key").toStdString().c_str(), c.input), 0);
        ASSERT_EQ(encode(pathOf("key"), pathOf("key.trv")), RunWorker::Outcome::Finished);
        EXPECT_EQ(modeOf("key.trv"), c.input & 0666 & ~c.umask);
        ASSERT_EQ(decode(pathOf("key.trv"), pathOf("key.back")), RunWorker::Outcome::Finished);
        EXPECT_EQ(modeOf("key.back"), c.input & 0666 & ~c.umask);
        EXPECT_EQ(readBytes(pathOf("key.back")), "a private key\n");
        QFile::remove(pathOf("key.trv"));
        QFile::remove(pathOf("key.back"));
    }
}

TEST_F(RunTest, ClosingDuringARunCancelsItCleanly) {
    // A sparse input large enough that the run is still under way when the
    // window closes right after the click.
    {
        QFile big(pathOf("big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(512LL * 1024 * 1024));
    }
    const QDateTime modified = QFileInfo(pathOf("big.bin")).lastModified();
    writeBytes(pathOf("big.trv"), "an existing output");
    input()->setText(pathOf("big.bin"));
    output()->setText(pathOf("big.trv"));
    dialogs.yesNoAnswers = {true};
    QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
    click(go());
    ASSERT_TRUE(frm->runWorker().isRunning());

    EXPECT_TRUE(frm->close());
    ASSERT_TRUE(ended.wait(120'000));
    EXPECT_EQ(ended.first().first().value<RunWorker::Outcome>(), RunWorker::Outcome::Cancelled);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(readBytes(pathOf("big.trv")), "an existing output");
    EXPECT_EQ(QFileInfo(pathOf("big.bin")).size(), 512LL * 1024 * 1024);
    EXPECT_EQ(QFileInfo(pathOf("big.bin")).lastModified(), modified);
    EXPECT_EQ(filesInFolder(), (QStringList{"big.bin", "big.trv"}));
}

}  // namespace
}  // namespace tarvinel::window::test

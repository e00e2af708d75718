// "GO!" never writes over a file unasked: it asks once, in Spanish, naming
// the file, and says so when the output is the input itself. "No" runs
// nothing and leaves every file as it was.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tarvinel::window::test {
namespace {

// The phrase that marks a question as being about the input itself: the same-file tests require
// it, and the test for an ordinary existing output requires its absence.
const QString kSameFileWords = QString::fromUtf8("es el mismo archivo de entrada");

// Each test starts with the window open and two files in the folder, notas.txt and informe.pdf;
// the file count of 2 in the "No" test depends on this.
class ReplaceQuestionTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("notas.txt"), "the notes to encode");
        writeBytes(pathOf("informe.pdf"), pdf);
    }

    // The tests expect std::nullopt where no run starts, either because the user answered "No" or
    // because GO! refused the output.
    std::optional<RunWorker::Outcome> encode(const QString& from, const QString& to) {
        input()->setText(from);
        output()->setText(to);
        return clickGoAndWait();
    }

    // Known bytes for informe.pdf, so a later comparison proves the file was not touched.
    const std::string pdf = "%PDF-1.4 the user's report, not to be lost";
};

TEST_F(ReplaceQuestionTest, NoLeavesTheExistingFileAndRunsNothing) {
    // One queued answer, "No"; the size check below confirms the question was asked exactly once.
    dialogs.yesNoAnswers = {false};
    EXPECT_EQ(encode(pathOf("notas.txt"), pathOf("informe.pdf")), std::nullopt);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.first().contains(QString::fromUtf8("«%1» ya existe").arg(pathOf("informe.pdf"))))
        << dialogs.questions.first().toStdString();
    EXPECT_FALSE(dialogs.questions.first().contains(kSameFileWords));
    EXPECT_EQ(readBytes(pathOf("informe.pdf")), pdf);
    // Hidden files are counted too, so no temporary or partial output may be left beside the two
    // original files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(go()->isEnabled());
    // After a "No" the output box keeps the name, so the user can change it and press GO! again.
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
}

TEST_F(ReplaceQuestionTest, YesReplacesTheFile) {
    dialogs.yesNoAnswers = {true};
    EXPECT_EQ(encode(pathOf("notas.txt"), pathOf("informe.pdf")), RunWorker::Outcome::Finished);
    EXPECT_EQ(dialogs.questions.size(), 1);
    // rfind at position 0 is a prefix test: the replaced file must now begin with the envelope's
    // start line naming the input.
    EXPECT_EQ(readBytes(pathOf("informe.pdf")).rfind("*** INICIO *** notas.txt", 0), 0u);
}

// No answers are queued here; the checks require no question at all, and the folder output is
// refused with one message.
TEST_F(ReplaceQuestionTest, NothingIsAskedForANewFileOrAFolder) {
    EXPECT_EQ(encode(pathOf("notas.txt"), pathOf("nuevo.trv")), RunWorker::Outcome::Finished);
    QDir(folder.path()).mkdir("carpeta");
    EXPECT_EQ(encode(pathOf("notas.txt"), pathOf("carpeta")), std::nullopt);  // GO! refuses it
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(ReplaceQuestionTest, TheInputItselfIsNamedAsSuchUnderAnyName) {
    // A hard link made with POSIX link and a symbolic link made with QFile::link are two more
    // names for notas.txt.
    ASSERT_EQ(::link(qPrintable(pathOf("notas.txt")), qPrintable(pathOf("enlace-duro.txt"))), 0);
    ASSERT_TRUE(QFile::link(pathOf("notas.txt"), pathOf("enlace.txt")));
    // Sets the current folder so that the relative name "notas.txt" resolves to the fixture's
    // file.
    QDir::setCurrent(folder.path());
    const QString sameFile[] = {pathOf("notas.txt"), "notas.txt", pathOf("./notas.txt"), pathOf("enlace-duro.txt"),
                                pathOf("enlace.txt")};
    for (const QString& outputName : sameFile) {
        SCOPED_TRACE(outputName.toStdString());
        // Clears the questions on each pass so that the size check counts only this name's
        // question, and answers "No" again.
        dialogs.questions.clear();
        dialogs.yesNoAnswers = {false};
        EXPECT_EQ(encode(pathOf("notas.txt"), outputName), std::nullopt);
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_TRUE(dialogs.questions.first().contains(kSameFileWords)) << dialogs.questions.first().toStdString();
        // The question must quote the name exactly as typed, not the resolved path.
        EXPECT_TRUE(dialogs.questions.first().contains(QString::fromUtf8("«%1»").arg(outputName)));
        EXPECT_EQ(readBytes(pathOf("notas.txt")), "the notes to encode");
    }
}

TEST_F(ReplaceQuestionTest, ALinkAtTheOutputIsAskedAboutEvenWhenItLeadsNowhere) {
    // A dangling symbolic link: QFileInfo::exists follows links and reports false for it, yet a
    // question is still expected.
    ASSERT_TRUE(QFile::link(pathOf("no-such-target"), pathOf("colgante.trv")));
    dialogs.yesNoAnswers = {false};
    EXPECT_EQ(encode(pathOf("notas.txt"), pathOf("colgante.trv")), std::nullopt);
    EXPECT_EQ(dialogs.questions.size(), 1);
    // Answering "No" must not have created a file at the link's target.
    EXPECT_FALSE(QFileInfo::exists(pathOf("no-such-target")));
}

// Decoding fills the output box from the header; were the boxes shared, the
// encode tab would keep that output and the next "GO!" would replace the
// decoded file. The encode tab names its own output, and nothing is asked.
TEST_F(ReplaceQuestionTest, AnOutputFromTheDecodeTabNeverReachesTheEncodeTab) {
    // A decode input whose header names informe.pdf, so inspecting it fills the output box with
    // that name.
    writeBytes(pathOf("informe.trv"),
               joinLines({header20("informe.pdf", 3, 4), "+2+2+2", footer("informe.pdf", "Tarvinel 2.0")}));
    tabs()->setTabIndex(1);
    dialogs.openAnswers = {pathOf("informe.trv")};
    click(browseInput());
    waitForHeaderInspection();
    ASSERT_EQ(output()->text(), pathOf("informe.pdf"));
    selectTabAsUser(0);
    dialogs.openAnswers = {pathOf("notas.txt")};
    click(browseInput());
    // On the encode tab the output comes from the input's name (notas.txt gives notas.trv), not
    // from the decode tab's box.
    ASSERT_EQ(output()->text(), pathOf("notas.trv"));

    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(readBytes(pathOf("informe.pdf")), pdf);
}

}  // namespace
}  // namespace tarvinel::window::test

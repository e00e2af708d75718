// The two "Buscar" buttons: what their dialogs open with, and what a chosen
// file does to the window on each tab.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QCoreApplication>
#include <QDir>

namespace tarvinel::window::test {
namespace {

class BrowseTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        QDir(folder.path()).mkdir("sub");
        writeBytes(pathOf("sub/copia.trv"),
                   joinLines({header12("informe.pdf", 1234), "+2+2+2", footer("informe.pdf", "Tarvinel 1.2")}));
    }

    // Queues one open-dialog answer and then clicks Buscar, so exactly one dialog may open;
    // nullopt plays Cancel.
    void chooseInput(const std::optional<QString>& answer) {
        dialogs.openAnswers.push_back(answer);
        click(browseInput());
    }

    void chooseOutput(const std::optional<QString>& answer) {
        dialogs.saveAnswers.push_back(answer);
        click(browseOutput());
    }
};

TEST_F(BrowseTest, InputOnEncodeTabDerivesTheOutputName) {
    // Only the final name's last extension is replaced with .trv. For example, archive.tar.gz
    // gives archive.tar.trv, and sub/name. gives sub/name.trv.
    const std::pair<QString, QString> cases[] = {
        {"report.pdf", "report.trv"},  {"archive.tar.gz", "archive.tar.trv"},
        {"README", "README.trv"},      {"mis.datos/LEEME", "mis.datos/LEEME.trv"},  // a dot in a folder is no extension
        {".bashrc", ".bashrc.trv"},                                                 // nor is a leading dot
        {"sub/name.", "sub/name.trv"},
    };
    for (const auto& [chosen, derived] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        // The output is cleared each round so the window derives it again instead of keeping the
        // previous name.
        output()->clear();
        chooseInput(pathOf(chosen));
        EXPECT_EQ(input()->text(), pathOf(chosen));
        EXPECT_EQ(output()->text(), pathOf(derived));
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A typed output survives a chosen input, yet choosing the input still applies the method's rule,
// so Tarvinel 1.2 makes the width box unavailable.
TEST_F(BrowseTest, InputOnEncodeTabKeepsAGivenOutputButFollowsTheMethod) {
    output()->setText("mine.trv");
    method()->setEditText("Tarvinel 1.2");
    chooseInput(pathOf("report.pdf"));
    EXPECT_EQ(output()->text(), "mine.trv");
    EXPECT_TRUE(widthBoxUnavailable());
}

// An unknown method name also leaves the width box unavailable once an input is chosen.
TEST_F(BrowseTest, DerivingTheOutputAlsoFollowsTheMethod) {
    method()->setEditText("Desconocido");
    chooseInput(pathOf("report.pdf"));
    EXPECT_EQ(output()->text(), pathOf("report.trv"));
    EXPECT_TRUE(widthBoxUnavailable());
}

// After Cancel the width box is still enabled at 4 although the method says Tarvinel 1.2, which
// shows that no method handler ran.
TEST_F(BrowseTest, CancelledInputChangesNothing) {
    input()->setText("typed.bin");
    method()->setEditText("Tarvinel 1.2");
    chooseInput(std::nullopt);
    EXPECT_EQ(input()->text(), "typed.bin");
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_EQ(widthBox()->currentText(), "4");
}

// Besides the starting name, the starting folder is checked: the home folder until a file is
// chosen, then the test folder that the choice was in.
TEST_F(BrowseTest, OpenDialogStartsWithTheInputTheWildcardOrItsLastChoice) {
    chooseInput(std::nullopt);         // encode tab, empty: nothing yet
    chooseInput(pathOf("first.bin"));  // the input box is now filled
    input()->clear();
    chooseInput(std::nullopt);  // empty again: the last choice
    input()->setText("typed.bin");
    chooseInput(std::nullopt);  // the input text
    tabs()->setTabIndex(1);
    input()->clear();
    chooseInput(std::nullopt);  // decode tab, empty: the wildcard

    ASSERT_EQ(dialogs.openShown.size(), 5u);
    const QString expected[] = {"", "", pathOf("first.bin"), "typed.bin", "*.trv"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dialogs.openShown[i].fileName, expected[i]) << i;
        EXPECT_EQ(dialogs.openShown[i].initialDir, i < 2 ? QDir::homePath() : folder.path()) << i;
    }
}

// Choosing a file makes its folder the process's current folder, for both the open and the save
// dialog.
TEST_F(BrowseTest, ChosenFileFolderBecomesTheCurrentFolder) {
    chooseInput(pathOf("sub/copia.trv"));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(pathOf("sub")).canonicalPath());
    chooseOutput(pathOf("out.bin"));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
}

// Reading copia.trv's header replaces the given output with informe.pdf beside the input and sets
// the method to Tarvinel 1.2.
TEST_F(BrowseTest, InputOnDecodeTabReadsTheHeaderThenFollowsTheMethod) {
    tabs()->setTabIndex(1);
    output()->setText("already given");
    chooseInput(pathOf("sub/copia.trv"));
    EXPECT_EQ(output()->text(), pathOf("sub/informe.pdf"));
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
    EXPECT_TRUE(widthBoxUnavailable());
}

// A missing file gives exactly one error naming its path, keeps the chosen name, and leaves the
// output empty.
TEST_F(BrowseTest, InputOnDecodeTabThatCannotBeReadShowsTheErrorAndKeepsTheName) {
    tabs()->setTabIndex(1);
    method()->setEditText("Tarvinel 1.2");
    chooseInput(pathOf("typed-but-missing.trv"));
    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromUtf8("No se encuentra «%1»: no existe el archivo o la carpeta. File not found.")
                              .arg(pathOf("typed-but-missing.trv"))});
    EXPECT_EQ(input()->text(), pathOf("typed-but-missing.trv"));
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_TRUE(widthBox()->isEnabled());  // the method handler did not run
}

// Only the starting names are checked, in the order the five save dialogs opened.
TEST_F(BrowseTest, OutputDialogStartsWithTheOutputTheWildcardOrItsLastChoice) {
    chooseOutput(std::nullopt);  // encode tab, empty: the wildcard
    tabs()->setTabIndex(1);
    chooseOutput(std::nullopt);  // decode tab, empty: as left, the wildcard
    chooseOutput(pathOf("back.bin"));
    output()->clear();
    chooseOutput(std::nullopt);  // decode tab, empty: the last choice
    output()->setText("typed.bin");
    chooseOutput(std::nullopt);

    ASSERT_EQ(dialogs.saveShown.size(), 5u);
    const QString expected[] = {"*.trv", "*.trv", "*.trv", pathOf("back.bin"), "typed.bin"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(dialogs.saveShown[i].fileName, expected[i]) << i;
}

// A saved name is kept as given, with no .trv added, and the input and default method stay as they
// were.
TEST_F(BrowseTest, OutputChoiceIsTakenAsItIs) {
    input()->setText("in.bin");
    chooseOutput(pathOf("no-extension"));
    EXPECT_EQ(output()->text(), pathOf("no-extension"));
    EXPECT_EQ(input()->text(), "in.bin");
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Choosing an output on the decode tab reads no header, even for an envelope file, so the method
// and width keep their defaults.
TEST_F(BrowseTest, OutputOnDecodeTabInspectsNothing) {
    tabs()->setTabIndex(1);
    chooseOutput(pathOf("sub/copia.trv"));
    EXPECT_EQ(output()->text(), pathOf("sub/copia.trv"));
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
    EXPECT_EQ(widthBox()->currentText(), "4");
}

}  // namespace
}  // namespace tarvinel::window::test

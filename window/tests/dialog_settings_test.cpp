// The file dialogs: where they start (the folder used last, kept across
// restarts, else the home folder), the name filters the open dialog offers,
// and Qt's own texts in Spanish.
#include "EnvelopeFiles.hpp"
#include "SpanishQt.hpp"
#include "WindowFixture.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace tarvinel::window::test {
namespace {

// The open dialog's filter for encoded texts; it is expected offered first on both tabs and
// selected on the decode tab, compared as exact text.
const QString kEncoded = "Textos Tarvinel (*.trv)";
const QString kAll = "Todos los archivos (*)";

// SetUp makes two subfolders under the test folder and a one-byte file in the first, so a test has
// a real file to pick and two distinct folders to tell apart.
class DialogSettingsTest : public WindowTest {
protected:
    void SetUp() override {
        QDir(folder.path()).mkdir("entrada");
        QDir(folder.path()).mkdir("salida");
        writeBytes(pathOf("entrada/a.bin"), "a");
    }
};

TEST_F(DialogSettingsTest, WithNothingRememberedTheDialogsStartAtHome) {
    openWindow();
    EXPECT_EQ(frm->OpenDialog.initialDir, QDir::homePath());
    EXPECT_EQ(frm->SaveDialog.initialDir, QDir::homePath());
}

// Each later openWindow stands for a restart, so what the dialogs start at must come from what was
// kept, not from the window still open.
TEST_F(DialogSettingsTest, TheFolderUsedLastIsWhereTheyStartAfterARestart) {
    openWindow();
    // The path the fake open dialog answers on the next browse, as if the user picked it.
    dialogs.openAnswers = {pathOf("entrada/a.bin")};
    click(browseInput());
    EXPECT_EQ(frm->SaveDialog.initialDir, pathOf("entrada"));  // at once, for the other dialog too
    openWindow();
    EXPECT_EQ(frm->OpenDialog.initialDir, pathOf("entrada"));

    // A file chosen in the save dialog moves the remembered folder for both dialogs, replacing the
    // open dialog's choice.
    dialogs.saveAnswers = {pathOf("salida/b.trv")};
    click(browseOutput());
    openWindow();
    EXPECT_EQ(frm->OpenDialog.initialDir, pathOf("salida"));
    EXPECT_EQ(frm->SaveDialog.initialDir, pathOf("salida"));

    // Removing the remembered folder before reopening checks that a folder no longer on disk falls
    // back to home.
    QDir(pathOf("salida")).removeRecursively();
    openWindow();
    EXPECT_EQ(frm->OpenDialog.initialDir, QDir::homePath());  // a folder gone is forgotten
}

TEST_F(DialogSettingsTest, ACancelledDialogRemembersNothing) {
    openWindow();
    // An empty answer stands for the user pressing Cancel.
    dialogs.openAnswers = {std::nullopt};
    click(browseInput());
    openWindow();
    EXPECT_EQ(frm->OpenDialog.initialDir, QDir::homePath());
}

TEST_F(DialogSettingsTest, TheOpenDialogOffersBothFiltersAndSelectsTheTabsOne) {
    openWindow();
    // Tab index with the filter expected selected; going 1, 0, 1 checks that the selection follows
    // the tab both ways, not only on the first browse.
    const std::pair<int, QString> cases[] = {{1, kEncoded}, {0, kAll}, {1, kEncoded}};
    for (const auto& [tab, selected] : cases) {
        SCOPED_TRACE(tab);
        tabs()->setTabIndex(tab);
        input()->setText(tab == 1 ? QString() : pathOf("entrada/a.bin"));  // with the box empty or not
        dialogs.openAnswers = {std::nullopt};
        click(browseInput());
        // Stops the case before back() is called on an empty list of shown dialogs.
        ASSERT_FALSE(dialogs.openShown.empty());
        EXPECT_EQ(dialogs.openShown.back().nameFilters, (QStringList{kEncoded, kAll}));
        EXPECT_EQ(dialogs.openShown.back().selectedNameFilter, selected);
    }
}

// The default locale is set to US English so Spanish texts can come only from the installed
// translator.
TEST(SpanishQtTextsTest, QtsOwnTextsAreSpanishWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator* translator = installSpanishQtTexts(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    // The contexts are Qt's own; fromUtf8 keeps the accented í intact.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("&Sí"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Abrir");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // Removing and deleting the translator and restoring the locale keeps later tests in the same
    // process on Qt's English texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace tarvinel::window::test

// The real boxes and file dialogs, answered through a timer as a person
// would: captions, icons, buttons, where a file dialog starts and what it
// returns.
#include "QtDialogs.hpp"

#include "EnvelopeFiles.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tarvinel::window::test {
namespace {

// Runs inspect on the modal widget once it is up, then closes it with close.
template <typename Modal>
void whenModalShows(std::function<void(Modal&)> inspectAndClose)
{
    QTimer::singleShot(0, [inspectAndClose] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal box";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        inspectAndClose(*modal);
    });
}

void expectOneOkButton(QMessageBox& box)
{
    const QList<QAbstractButton*> buttons = box.buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(box.standardButton(buttons.first()), QMessageBox::Ok);
}

TEST(QtDialogsTest, ProgramMessageHasErrorCaptionNoIconAndOk)
{
    QtDialogs dialogs("Tarvinel");
    QWidget owner;
    bool seen = false;
    whenModalShows<QMessageBox>([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), "Error!");
        EXPECT_EQ(box.text(), "Archivo de Entrada inexistente!!!");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.parentWidget(), &owner);
        expectOneOkButton(box);
        box.button(QMessageBox::Ok)->click();
    });
    dialogs.showMessage(&owner, "Archivo de Entrada inexistente!!!");
    EXPECT_TRUE(seen);
}

TEST(QtDialogsTest, ErrorBoxHasTheApplicationTitleAndTheStopIcon)
{
    QtDialogs dialogs("Tarvinel");
    bool seen = false;
    whenModalShows<QMessageBox>([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), "Tarvinel");
        EXPECT_EQ(box.text(), "File not found.");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        expectOneOkButton(box);
        box.button(QMessageBox::Ok)->click();
    });
    dialogs.showError(nullptr, "File not found.");
    EXPECT_TRUE(seen);
}

TEST(FileDialogStartTest, StartsInTheNamesFolderOrTheInitialOne)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("tarvinel");
    writeBytes(program, "");
    struct Case {
        QString fileName;
        QString initialDir;
        FileDialogStart start;
    };
    const Case cases[] = {
        {"", program, {folder.path(), "", ""}},
        {"*.trv", program, {folder.path(), "", "*.trv"}},
        {"report.pdf", folder.path(), {folder.path(), "report.pdf", ""}},
        {"/data/in/report.pdf", program, {"/data/in", "report.pdf", ""}},
        {"/data/in/*.trv", program, {"/data/in", "", "*.trv"}},
        {"/top.bin", program, {"/", "top.bin", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        const FileDialogStart start = fileDialogStart({c.fileName, c.initialDir, {}, {}});
        EXPECT_EQ(start.directory, c.start.directory);
        EXPECT_EQ(start.selectedName, c.start.selectedName);
        EXPECT_EQ(start.nameFilter, c.start.nameFilter);
    }
}

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest()
    {
        writeBytes(folder.filePath("a.trv"), "x");
        writeBytes(folder.filePath("b.bin"), "y");
    }

    QtDialogs dialogs{"Tarvinel"};
    QTemporaryDir folder;
};

TEST_F(FileDialogTest, OpenReturnsTheChosenFullPath)
{
    FileDialogState state{"*.trv", folder.filePath("b.bin"), {}, {}};
    whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_TRUE(dialog.nameFilters().join(' ').contains("*.trv"));
        dialog.selectFile(folder.filePath("a.trv"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ASSERT_TRUE(dialogs.executeOpen(nullptr, state));
    EXPECT_EQ(QDir::cleanPath(state.fileName), QDir::cleanPath(folder.filePath("a.trv")));
}

TEST_F(FileDialogTest, CancelLeavesTheStateAsItWas)
{
    FileDialogState state{folder.filePath("b.bin"), "/somewhere", {}, {}};
    whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        dialog.reject();
    });
    EXPECT_FALSE(dialogs.executeSave(nullptr, state));
    EXPECT_EQ(state.fileName, folder.filePath("b.bin"));
    EXPECT_EQ(state.initialDir, "/somewhere");
}

}  // namespace
}  // namespace tarvinel::window::test

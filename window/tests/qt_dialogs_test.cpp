// The real boxes and file dialogs, answered through a timer as a person
// would: captions, icons, buttons, where a file dialog starts and what it
// returns.
#include "QtDialogs.hpp"

#include "EnvelopeFiles.hpp"
#include "SpanishQt.hpp"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace tarvinel::window::test {
namespace {

// Runs inspect on the modal widget once it is up, then closes it with close.
template <typename Modal>
void whenModalShows(std::function<void(Modal&)> inspectAndClose) {
    QTimer::singleShot(0, [inspectAndClose] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal box";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        inspectAndClose(*modal);
    });
}

void expectOneOkButton(QMessageBox& box) {
    const QList<QAbstractButton*> buttons = box.buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(box.standardButton(buttons.first()), QMessageBox::Ok);
}

TEST(QtDialogsTest, ProgramMessageHasErrorCaptionNoIconAndOk) {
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

TEST(QtDialogsTest, ErrorBoxHasTheApplicationTitleAndTheStopIcon) {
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

TEST(FileDialogStartTest, StartsInTheNamesFolderOrTheInitialOne) {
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
    FileDialogTest() {
        writeBytes(folder.filePath("a.trv"), "x");
        writeBytes(folder.filePath("b.bin"), "y");
        QDir(folder.path()).mkdir("carpeta");
    }

    QtDialogs dialogs{"Tarvinel"};
    QTemporaryDir folder;
};

TEST_F(FileDialogTest, OpenReturnsTheChosenFullPath) {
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

TEST_F(FileDialogTest, CancelLeavesTheStateAsItWas) {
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

TEST_F(FileDialogTest, OpenOffersTheNameFiltersOfTheStateWithItsChoiceSelected) {
    const QStringList filters = {"Textos Tarvinel (*.trv)", "Todos los archivos (*)"};
    for (const QString& selected : filters) {
        SCOPED_TRACE(selected.toStdString());
        FileDialogState state{"*.trv", folder.path(), filters, selected};
        whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.nameFilters(), filters);
            EXPECT_EQ(dialog.selectedNameFilter(), selected);
            dialog.reject();
        });
        EXPECT_FALSE(dialogs.executeOpen(nullptr, state));
    }
}

// The names a file dialog lists in its folder, once it has listed the
// folder "carpeta" and the file fileName.
QStringList listedNames(QFileDialog& dialog, const QString& fileName) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr) {
        ADD_FAILURE() << "not Qt's own file dialog";
        return {};
    }
    QStringList names;
    const auto list = [&] {
        names.clear();
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            if (!view->isRowHidden(row)) names << model->index(row, 0, view->rootIndex()).data().toString();
        return names.contains(fileName) && names.contains(QStringLiteral("carpeta"));
    };
    if (!QTest::qWaitFor(list)) ADD_FAILURE() << "the dialog never listed carpeta and " << fileName.toStdString();
    names.sort();
    return names;
}

// With the texts' filter chosen, the open dialog lists texts and folders
// only, also when it opens on a name of another kind (the input box's).
TEST_F(FileDialogTest, TheTextsFilterListsTextsOnlyWhateverNameTheDialogOpensOn) {
    const QStringList filters = {"Textos Tarvinel (*.trv)", "Todos los archivos (*)"};
    for (const QString& name : {QString("b.bin"), QString("a.trv"), QString("*.trv")}) {
        SCOPED_TRACE(name.toStdString());
        FileDialogState state{folder.filePath(name), folder.path(), filters, filters.first()};
        whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(listedNames(dialog, "a.trv"), (QStringList{"a.trv", "carpeta"}));
            dialog.reject();
        });
        EXPECT_FALSE(dialogs.executeOpen(nullptr, state));
    }
}

// The texts of Qt's file dialog that a person reads: labels, buttons and
// their tips, the actions of its menus, the column titles, the type and date
// of a folder and of a file. Not names, sizes or filters, which are no words.
QStringList dialogWords(QFileDialog& dialog) {
    QStringList words{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) words << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        words << button->text() << button->toolTip();
    for (const QWidget* widget : dialog.findChildren<QWidget*>())
        for (const QAction* action : widget->actions()) words << action->text();
    const QStringList listed = listedNames(dialog, "a.trv");
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = details->model();
    for (int column = 0; column < model->columnCount(); ++column)
        words << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
        for (const int column : {2, 3}) words << model->index(row, column, details->rootIndex()).data().toString();
    words.removeAll(QString());
    return words;
}

// Every word of the dialog differs from Qt's English one: the type of a
// folder says "Carpeta", not "Folder", and the dates are Spanish too.
TEST_F(FileDialogTest, EveryWordOfTheFileDialogIsSpanish) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FileDialogState state{folder.filePath("a.trv"), folder.path(), {}, {}};
    QStringList english;
    whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        english = dialogWords(dialog);
        dialog.reject();
    });
    dialogs.executeOpen(nullptr, state);

    QTranslator* translator = installSpanishQtTexts(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    QStringList spanish;
    whenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        spanish = dialogWords(dialog);
        dialog.reject();
    });
    dialogs.executeOpen(nullptr, state);
    delete translator;
    QLocale::setDefault(before);

    ASSERT_EQ(spanish.size(), english.size());
    EXPECT_TRUE(spanish.contains("Carpeta"));
    for (qsizetype i = 0; i < english.size(); ++i) EXPECT_NE(spanish.at(i), english.at(i));
}

TEST(QtDialogsTest, EveryBoxShowsPlainTextSoMarkupFromAFileIsNeverRendered) {
    const QString hostile = "<a href='https://example.org'>1234</a> Bytes <img src='x'>";
    QtDialogs dialogs("Tarvinel");
    const std::function<void()> shows[] = {
        [&] { dialogs.showMessage(nullptr, hostile); },
        [&] { dialogs.showError(nullptr, hostile); },
        [&] { dialogs.askYesNo(nullptr, hostile); },
    };
    for (const auto& show : shows) {
        bool seen = false;
        whenModalShows<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.text(), hostile);
            box.close();
        });
        show();
        EXPECT_TRUE(seen);
    }
}

TEST(QtDialogsTest, TheQuestionSaysSiOrNoWithNoAsTheDefault) {
    QtDialogs dialogs("Tarvinel");
    const std::pair<const char*, bool> answers[] = {{"&Sí", true}, {"&No", false}, {nullptr, false}};
    for (const auto& [button, yes] : answers) {
        SCOPED_TRACE(button ? button : "Escape");
        whenModalShows<QMessageBox>([&, button = button](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Tarvinel");
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            QStringList texts;
            for (QAbstractButton* b : box.buttons()) texts << b->text();
            texts.sort();
            EXPECT_EQ(texts, (QStringList{"&No", QString::fromUtf8("&Sí")}));
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), "&No");
            if (button == nullptr) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box.buttons()) {
                if (b->text() == QString::fromUtf8(button)) b->click();
            }
        });
        EXPECT_EQ(dialogs.askYesNo(nullptr, "¿Reemplazar?"), yes);
    }
}

TEST(QtDialogsTest, AltSAnswersSiAndAltNAnswersNo) {
    QtDialogs dialogs("Tarvinel");
    const std::pair<Qt::Key, bool> keys[] = {{Qt::Key_S, true}, {Qt::Key_N, false}};
    for (const auto& [key, yes] : keys) {
        SCOPED_TRACE(key);
        whenModalShows<QMessageBox>([key = key, yes = yes](QMessageBox& box) {
            // The focus on the other button: only the letter answers.
            const QMessageBox::ButtonRole other = yes ? QMessageBox::NoRole : QMessageBox::YesRole;
            for (QAbstractButton* b : box.buttons()) {
                if (box.buttonRole(b) == other) b->setFocus();
            }
            box.activateWindow();  // the letters are the active window's
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            QTest::keyClick(&box, key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); })) << "the letter answered nothing";
            if (box.isVisible()) box.close();
        });
        EXPECT_EQ(dialogs.askYesNo(nullptr, "¿Reemplazar?"), yes);
    }
}

}  // namespace
}  // namespace tarvinel::window::test

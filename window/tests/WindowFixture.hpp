#pragma once

#include "ButtonTabBar.hpp"
#include "FakeDialogs.hpp"
#include "GaugeWidget.hpp"
#include "RunWorker.hpp"
#include "TabbedPage.hpp"
#include "Unit1.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Failures show texts as text, not as a list of code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tarvinel::window::test {

// A main window on the offscreen platform, with its dialogs answered by a
// FakeDialogs, a fresh folder for its files, and the process's current
// folder (which the window's dialogs change) put back afterwards.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Creates and shows the window; arguments after the program's own name.
    TfrmMain& openWindow(const QStringList& arguments = {});

    template <typename T>
    T* control(const char* name) const {
        T* found = frm->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) ADD_FAILURE() << "no control " << name;
        return found;
    }

    QLineEdit* input() const { return control<QLineEdit>("EditArchivoEntrada"); }
    QLineEdit* output() const { return control<QLineEdit>("EditArchivoSalida"); }
    QComboBox* method() const { return control<QComboBox>("ComboBoxMetodo"); }
    QComboBox* widthBox() const { return control<QComboBox>("ComboBoxAncho"); }
    QLabel* widthLabel() const { return control<QLabel>("Label2"); }
    QPushButton* go() const { return control<QPushButton>("btnGO"); }
    QPushButton* browseInput() const { return control<QPushButton>("btnBuscarEntrada"); }
    QPushButton* browseOutput() const { return control<QPushButton>("btnBuscarSalida"); }
    TabbedPage* tabs() const { return control<TabbedPage>("TabControl"); }
    GaugeWidget* gauge() const { return control<GaugeWidget>("ProgressBar"); }

    // A path in the test's own folder.
    QString pathOf(const QString& name) const;

    // Waits until a header being read has filled the fields (or failed).
    void waitForHeaderInspection();

    // What a person does: click, pick a tab, type. Each returns once the
    // window is settled: a header it began to read has been read.
    void click(QPushButton* button);
    void selectTabAsUser(int index);
    void typeInto(QLineEdit* edit, const QString& text);
    // Turns to the decode tab, clears its names and types text's name into
    // its input box, ending with Enter, as a user does: the header fills
    // the method, the width and the output.
    void nameTextToDecode(const QString& text);
    // Picks an item of the method box from its list, as with the mouse.
    void pickMethodAsUser(int index);
    // Drags files onto the middle of the window and, when it accepts them,
    // drops them there. Returns whether the window accepted the drag.
    bool dropFiles(const QList<QUrl>& urls);

    // Clicks "GO!" and, when that started a run, waits until it has ended.
    // Returns the outcome, or nullopt when no run started.
    std::optional<RunWorker::Outcome> clickGoAndWait();

    // The widths box is available: enabled, in the colour of an edit box, its
    // label enabled.
    bool widthBoxAvailable() const;
    bool widthBoxUnavailable() const;

    FakeDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<TfrmMain> frm;

private:
    QString savedCurrentFolder_;
};

}  // namespace tarvinel::window::test

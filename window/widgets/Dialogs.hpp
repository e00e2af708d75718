#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarvinel::window {

// What a file dialog keeps from one use to the next.
struct FileDialogState {
    // The name the dialog shows when it opens (a wildcard such as "*.trv"
    // lists only the matching files); after OK, the chosen file's full path.
    QString fileName;
    // Where the dialog starts when fileName names no folder.
    QString initialDir;
    // The name filters offered ("Textos Tarvinel (*.trv)"), and the one
    // selected at start; none: the dialog lists every file.
    QStringList nameFilters;
    QString selectedNameFilter;
};

// Everything the window asks of a person through a modal box, behind one
// interface so that tests can answer in place of the person.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Show the open or save dialog for state. OK: true, and state.fileName
    // holds the chosen full path. Cancel: false, state untouched.
    virtual bool executeOpen(QWidget* owner, FileDialogState& state) = 0;
    virtual bool executeSave(QWidget* owner, FileDialogState& state) = 0;

    // The program's own message: caption "Error!", one OK button, no icon.
    virtual void showMessage(QWidget* owner, const QString& text) = 0;

    // The application's error box: the application's title as caption, the
    // stop icon, one OK button. text is shown as given (see errorBoxText).
    virtual void showError(QWidget* owner, const QString& text) = 0;

    // A question with the buttons "Sí" and "No", "No" the default (Enter or
    // Escape on an untouched box answers No), Alt+S and Alt+N press them.
    // True only for "Sí".
    virtual bool askYesNo(QWidget* owner, const QString& question) = 0;
};

// The text the error box shows for an error's message: the message plus a
// full stop when the code of its last character is above that of '.' (46).
// "File not found" becomes "File not found."; a message that ends in '.',
// '!', ')' or a space is shown as it is.
QString errorBoxText(const QString& message);

}  // namespace tarvinel::window

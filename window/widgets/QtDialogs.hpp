#pragma once

#include "Dialogs.hpp"

#include <QString>

namespace tarvinel::window {

// Where a file dialog opens for a given state: its folder, the file name
// selected in it, and the name filter (a wildcard name lists only matching
// files and selects nothing).
struct FileDialogStart {
    QString directory;
    QString selectedName;
    QString nameFilter;
};

FileDialogStart fileDialogStart(const FileDialogState& state);

// Dialogs with the real Qt widgets, modal to their owner.
class QtDialogs : public Dialogs {
public:
    // applicationTitle: the caption of the error box.
    explicit QtDialogs(QString applicationTitle);

    bool executeOpen(QWidget* owner, FileDialogState& state) override;
    bool executeSave(QWidget* owner, FileDialogState& state) override;
    void showMessage(QWidget* owner, const QString& text) override;
    void showError(QWidget* owner, const QString& text) override;
    bool askYesNo(QWidget* owner, const QString& question) override;

private:
    QString applicationTitle_;
};

}  // namespace tarvinel::window

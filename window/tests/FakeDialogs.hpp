#pragma once

#include "Dialogs.hpp"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace tarvinel::window::test {

// Answers the window's dialogs in place of a person and records what the
// window showed. A file dialog answer is the chosen path, or nullopt for
// Cancel; a dialog opened without a prepared answer fails the test.
class FakeDialogs : public Dialogs {
public:
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;

    // The state each file dialog opened with.
    std::deque<FileDialogState> openShown;
    std::deque<FileDialogState> saveShown;

    QStringList messages;  // "Error!" boxes
    QStringList errors;    // the application's error box

    // Answers to questions (true: "Sí"), and the questions asked.
    std::deque<bool> yesNoAnswers;
    QStringList questions;
    // What happens to the files while a question is open, if anything.
    std::function<void()> whileAsking;

    bool executeOpen(QWidget* owner, FileDialogState& state) override;
    bool executeSave(QWidget* owner, FileDialogState& state) override;
    void showMessage(QWidget* owner, const QString& text) override;
    void showError(QWidget* owner, const QString& text) override;
    bool askYesNo(QWidget* owner, const QString& question) override;

private:
    static bool answer(std::deque<std::optional<QString>>& answers, FileDialogState& state);
};

}  // namespace tarvinel::window::test

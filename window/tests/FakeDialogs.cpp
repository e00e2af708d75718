/*
 * Replays queued answers for the window's dialogs and records each request, so a test can script a
 * user and then check what the window asked or showed.
 */
#include "FakeDialogs.hpp"

#include <gtest/gtest.h>

namespace tarvinel::window::test {

// Pops the front answer. An empty queue adds a gtest failure and acts as Cancel. A nullopt answer
// also returns false and leaves state.fileName as it was.
bool FakeDialogs::answer(std::deque<std::optional<QString>>& answers, FileDialogState& state) {
    if (answers.empty()) {
        ADD_FAILURE() << "a file dialog opened that the test did not expect";
        return false;
    }
    const std::optional<QString> chosen = answers.front();
    answers.pop_front();
    if (!chosen) return false;
    state.fileName = *chosen;
    return true;
}

bool FakeDialogs::executeOpen(QWidget*, FileDialogState& state) {
    openShown.push_back(state);
    return answer(openAnswers, state);
}

bool FakeDialogs::executeSave(QWidget*, FileDialogState& state) {
    saveShown.push_back(state);
    return answer(saveAnswers, state);
}

void FakeDialogs::showMessage(QWidget*, const QString& text) { messages.append(text); }

void FakeDialogs::showError(QWidget*, const QString& text) { errors.append(text); }

bool FakeDialogs::askYesNo(QWidget*, const QString& question) {
    questions.append(question);
    // Runs before an answer is taken, so a test can change files while the window waits on the
    // question.
    if (whileAsking) whileAsking();
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "a question the test did not expect: " << question.toStdString();
        return false;
    }
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
}

}  // namespace tarvinel::window::test

#include "EnterKey.hpp"

#include <QAbstractButton>
#include <QKeyEvent>

#include <functional>
#include <utility>

namespace tarvinel::window {

namespace {

// Runs action for an Enter key press without Ctrl, Alt or Shift on the
// watched object, and keeps the key from it. A key held down presses once,
// as Space does: its repeats would press a button that has changed meaning
// meanwhile (GO! turns into the run's cancel button).
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || others != Qt::NoModifier) return false;
        if (!key->isAutoRepeat()) action_();
        return true;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void pressOnEnter(QAbstractButton* button) {
    new EnterFilter(button, [button] {
        if (button->isEnabled()) button->click();
    });
}

}  // namespace tarvinel::window

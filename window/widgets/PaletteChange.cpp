/*
 * Attaches to a widget a filter object that runs an action on each PaletteChange event; the widget
 * owns the filter, so it is deleted with the widget.
 */
#include "PaletteChange.hpp"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace tarvinel::window {

namespace {

class PaletteFilter : public QObject {
public:
    PaletteFilter(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) action_();
        // False lets the widget still handle the event itself.
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void whenPaletteChanges(QWidget* watched, std::function<void()> action) {
    new PaletteFilter(watched, std::move(action));
}

}  // namespace tarvinel::window

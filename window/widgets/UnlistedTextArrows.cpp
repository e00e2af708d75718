#include "UnlistedTextArrows.hpp"

#include <QComboBox>
#include <QKeyEvent>

namespace tarvinel::window {

namespace {

// The item an arrow key leads to from an unlisted text; -1 for other keys.
int itemFor(const QKeyEvent& key, int count) {
    // Alt+Down opens the list, Ctrl with an arrow is the line edit's.
    if ((key.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != Qt::NoModifier) return -1;
    switch (key.key()) {
        case Qt::Key_Down:
        case Qt::Key_PageDown: return 0;
        case Qt::Key_Up:
        case Qt::Key_PageUp: return count - 1;
        default: return -1;
    }
}

class UnlistedTextArrows : public QObject {
public:
    explicit UnlistedTextArrows(QComboBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        if (box_->findText(box_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return false;
        const int item = itemFor(*static_cast<QKeyEvent*>(event), box_->count());
        if (item < 0) return false;
        box_->setCurrentIndex(item);
        // The index may not have changed: the text is set all the same.
        box_->setEditText(box_->itemText(item));
        emit box_->activated(item);
        emit box_->textActivated(box_->itemText(item));
        return true;
    }

private:
    QComboBox* box_;
};

}  // namespace

void arrowsLeaveUnlistedText(QComboBox* box) { new UnlistedTextArrows(box); }

}  // namespace tarvinel::window

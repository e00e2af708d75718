/*
 * Lets a window take one dropped local file: its line edits stop taking drops, and a filter owned
 * by the window answers drag-enter and drop, asking refused each time and passing the first URL's
 * local path to take.
 */
#include "FileDrops.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace tarvinel::window {

namespace {

// Only the first URL counts, since it alone is taken.
bool isLocalFile(const QMimeData* data) {
    return data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile();
}

class DropFilter : public QObject {
public:
    DropFilter(QWidget* window, std::function<bool()> refused, std::function<void(const QString&)> take)
        : QObject(window), refused_(std::move(refused)), take_(std::move(take)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (!refused_() && isLocalFile(enter->mimeData())) enter->acceptProposedAction();
            // A refused drag stays unaccepted; returning true stops the event here either way.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // refused is asked again, since its answer may change while the drag goes on.
            if (!refused_() && isLocalFile(drop->mimeData())) {
                drop->acceptProposedAction();
                take_(drop->mimeData()->urls().first().toLocalFile());
            }
            return true;
        }
        return false;
    }

private:
    std::function<bool()> refused_;
    std::function<void(const QString&)> take_;
};

}  // namespace

void takeDroppedFiles(QWidget* window, std::function<bool()> refused, std::function<void(const QString&)> take) {
    window->setAcceptDrops(true);
    // Only the line edits that exist at this call are changed.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
    new DropFilter(window, std::move(refused), std::move(take));
}

}  // namespace tarvinel::window

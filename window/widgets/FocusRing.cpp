#include "FocusRing.hpp"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QRegion>

namespace tarvinel::window {

namespace {
// Of the ring's width, the outer part is highlight; the rest, next to the
// control, highlighted text.
constexpr int kOuterBand = 2;

// An editable combo box passes the focus to its own line edit: the ring goes
// around the whole box.
QWidget* controlOf(QWidget* focused) {
    if (auto* box = qobject_cast<QComboBox*>(focused->parentWidget())) return box;
    return focused;
}
}  // namespace

FocusRing::FocusRing(QWidget* window, QList<QWidget*> drawOwnFocus)
    : QWidget(window), window_(window), drawOwnFocus_(std::move(drawOwnFocus)) {
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* focused) {
    if (target_ != nullptr) target_->removeEventFilter(this);
    target_ = nullptr;
    if (focused != nullptr && focused->window() == window_) {
        QWidget* control = controlOf(focused);
        if (!drawOwnFocus_.contains(control) && control->parentWidget() != nullptr) target_ = control;
    }
    if (target_ == nullptr) {
        hide();
        return;
    }
    target_->installEventFilter(this);
    place();
}

// The ring lives beside its control, in the same parent, just above it.
void FocusRing::place() {
    if (target_ == nullptr || !target_->isVisible()) {
        hide();
        return;
    }
    if (parentWidget() != target_->parentWidget()) setParent(target_->parentWidget());
    setGeometry(target_->geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth));
    // Only the band itself: the control inside is never covered.
    setMask(QRegion(rect()) - QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth)));
    raise();
    show();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange: place(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect whole = rect();
    painter.fillRect(whole, palette().color(QPalette::Active, QPalette::Highlight));
    painter.fillRect(whole.adjusted(kOuterBand, kOuterBand, -kOuterBand, -kOuterBand),
                     palette().color(QPalette::Active, QPalette::HighlightedText));
}

}  // namespace tarvinel::window

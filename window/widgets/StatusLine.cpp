#include "StatusLine.hpp"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>

namespace tarvinel::window {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void StatusLine::tell(const QString& text) {
    told_ = text;
    // The name first: with a name of its own the label reports no change of
    // its text, so the reader hears the whole text once, never the cut one.
    setAccessibleName(text);
    showFitted();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void StatusLine::clear() {
    told_.clear();
    setAccessibleName(QString());
    showFitted();
}

// One line, however many the text has (an error's reason may have several).
void StatusLine::showFitted() {
    const QString line = told_.simplified();
    const QString shown = fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width());
    setText(shown);
    setToolTip(shown == told_ ? QString() : told_);
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFitted();
}

void StatusLine::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) showFitted();
}

}  // namespace tarvinel::window

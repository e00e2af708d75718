#pragma once

#include <QLabel>
#include <QString>

namespace tarvinel::window {

// One line that tells what just happened, to the eye and to a screen reader.
// The eye gets the text cut in the middle to the line's width (the whole text
// in its tool tip); a screen reader gets the whole text as the label's name,
// its change reported, and an alert, which screen readers speak even while
// the focus is elsewhere. Always plain text: it may quote a stranger's file
// name.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);

    // Shows text and tells it to a screen reader at once.
    void tell(const QString& text);
    // Empties the line without a word to a screen reader.
    void clear();
    // The whole text last told, however little of it fits.
    const QString& told() const noexcept { return told_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFitted();

    QString told_;
};

}  // namespace tarvinel::window

#pragma once

#include <QPointer>
#include <QWidget>

namespace tarvinel::window {

// A ring around whichever control of one window has the keyboard focus,
// drawn from the palette: an outer band in the highlight colour and an inner
// line in the highlighted text's colour. The two are made to contrast with
// each other, so at least one of them stands out from any background, light
// or dark, whatever the style draws (or does not draw) for the focus itself.
// The ring sits just outside the control, over its neighbours' margins, and
// takes no clicks.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    // Rings the focused controls inside window, except those in drawOwnFocus.
    FocusRing(QWidget* window, QList<QWidget*> drawOwnFocus);

    // The control ringed now, or null when none is.
    QWidget* ringed() const { return target_; }

    // How far the ring reaches outside the control.
    static constexpr int kWidth = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QWidget* window_;
    QList<QWidget*> drawOwnFocus_;
    QPointer<QWidget> target_;
};

}  // namespace tarvinel::window

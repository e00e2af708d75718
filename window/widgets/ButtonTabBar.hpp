#pragma once

#include <QTabBar>

namespace tarvinel::window {

// A tab bar whose tabs look like push buttons of a fixed width, the selected
// one pressed in. Behaviour (keyboard, mouse, accessibility, signals) is
// QTabBar's own; only the size and the picture differ.
class ButtonTabBar : public QTabBar {
    Q_OBJECT
public:
    ButtonTabBar(int tabWidth, int tabHeight, QWidget* parent);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int tabWidth_;
    int tabHeight_;
};

}  // namespace tarvinel::window

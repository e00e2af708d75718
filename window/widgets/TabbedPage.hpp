#pragma once

#include <QStringList>
#include <QWidget>

namespace tarvinel::window {

class ButtonTabBar;

// One page of controls under a row of button-like tabs. The tabs do not swap
// pages: every tab shows the same children, the selected tab is only a
// choice the window reads (tabIndex). changed() reports a selection made by
// the user; setTabIndex() from code reports only switched(), which comes
// first for every selection, the user's or the code's.
class TabbedPage : public QWidget {
    Q_OBJECT
public:
    TabbedPage(const QStringList& tabs, int tabWidth, int tabHeight, QWidget* parent);

    int tabIndex() const;
    void setTabIndex(int index);
    // Selects the tab step places away, wrapping around, as the user's own
    // choice: changed() is reported. Nothing happens while the tabs are
    // disabled.
    void stepAsUser(int step);
    // The keys of any tabbed window step through the tabs from anywhere in
    // window: Ctrl+Tab and Ctrl+PgDn forward, Ctrl+Shift+Tab and Ctrl+PgUp
    // back.
    void stepWithKeysIn(QWidget* window);
    ButtonTabBar* tabBar() const noexcept { return tabBar_; }

signals:
    void switched(int from, int to);
    void changed();

private:
    void reportSwitch(int to);

    ButtonTabBar* tabBar_;
    int shown_ = 0;
};

}  // namespace tarvinel::window

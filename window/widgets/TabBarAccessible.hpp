#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

namespace tarvinel::window {

// A tab bar as assistive technologies see it: a page tab list named by its
// accessible name ("Codificar o Decodificar"; Qt's own interface names it
// by the current tab on Linux), whose children are its tabs and nothing
// else. The bar holds the keyboard focus and says so; its tabs never do, so
// that one object alone reports the focus. The current tab is selected.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar);
    ~TabBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QTabBar* bar() const;

private:
    // The tabs' interfaces, made when first asked for, by tab index.
    mutable QHash<int, QAccessible::Id> tabs_;
};

}  // namespace tarvinel::window

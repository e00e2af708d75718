/*
 * Wraps a ButtonTabBar in a page whose selected tab is read as a choice rather than used to swap
 * children. Every selection goes through reportSwitch, which keeps shown_ as the last reported
 * index, so switched fires only on a real change. Selections arriving through currentChanged also
 * emit changed. Shortcuts from stepWithKeysIn go through stepAsUser, so they count as the user's
 * selections.
 */
#include "TabbedPage.hpp"

#include "ButtonTabBar.hpp"

#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>

#include <utility>

namespace tarvinel::window {

TabbedPage::TabbedPage(const QStringList& tabs, int tabWidth, int tabHeight, QWidget* parent)
    : QWidget(parent), tabBar_(new ButtonTabBar(tabWidth, tabHeight, this)) {
    tabBar_->setObjectName(QStringLiteral("TabControlTabs"));
    for (const QString& text : tabs) tabBar_->addTab(text);
    tabBar_->setGeometry(0, 0, tabWidth * static_cast<int>(tabs.size()), tabHeight);
    shown_ = tabBar_->currentIndex();
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int to) {
        reportSwitch(to);
        emit changed();
    });
}

void TabbedPage::reportSwitch(int to) {
    const int from = std::exchange(shown_, to);
    if (from != to) emit switched(from, to);
}

int TabbedPage::tabIndex() const { return tabBar_->currentIndex(); }

void TabbedPage::setTabIndex(int index) {
    // Blocking the bar's signals keeps changed() from firing for a selection made in code;
    // switched is reported by hand below.
    const QSignalBlocker quiet(tabBar_);
    tabBar_->setCurrentIndex(index);
    tabBar_->update();
    // Reads the index back from the bar instead of using index, because the bar may not accept the
    // value passed in.
    reportSwitch(tabBar_->currentIndex());
}

void TabbedPage::stepAsUser(int step) {
    const int count = tabBar_->count();
    if (!tabBar_->isEnabled() || count == 0) return;
    // Adding count before the second modulo keeps negative steps in range: with 3 tabs, stepping
    // -1 from tab 0 gives (-1 % 3 + 3) % 3 = 2.
    tabBar_->setCurrentIndex(((tabBar_->currentIndex() + step) % count + count) % count);
}

void TabbedPage::stepWithKeysIn(QWidget* window) {
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        auto* shortcut = new QShortcut(keys, window);
        // step is copied into the lambda. With this as the context, the connection ends if the
        // page is destroyed before the shortcut.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { stepAsUser(step); });
    }
}

}  // namespace tarvinel::window

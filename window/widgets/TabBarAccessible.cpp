/*
 * Gives a tab bar's accessibility tree one child per tab. TabBarAccessible makes each
 * TabAccessible when that child is first asked for, registers it with QAccessible and keeps its id
 * by index, and deletes every registered id in its destructor. A tab's interface holds only the
 * bar and its index and reads everything else from the bar on each call, so it turns invalid once
 * the bar is destroyed or its index is past the bar's count.
 */
#include "TabBarAccessible.hpp"

#include <QPointer>
#include <QTabBar>

#include <utility>

namespace tarvinel::window {

namespace {

// One tab: a page tab named by its text, selected when current, pressed to
// select it as a click does.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // QPointer turns null when the bar is destroyed, so an interface that outlives the bar reports
    // itself invalid.
    bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent()->window(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        QString name = bar_->tabText(index_);
        // Every '&' is removed, the Alt-letter mark included.
        name.remove(QLatin1Char('&'));
        return name;
    }

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect tab = bar_->tabRect(index_);
        // tabRect is in the bar's coordinates; mapToGlobal turns its corner into the screen
        // coordinates that rect() reports.
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = index_ == bar_->currentIndex();
        state.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& actionName) override {
        // Pressing sets the current index as a click does, but only while the bar is enabled.
        if (actionName == pressAction() && isValid() && bar_->isEnabled()) bar_->setCurrentIndex(index_);
    }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

}  // namespace

TabBarAccessible::TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabBarAccessible::~TabBarAccessible() {
    // Deleting by id removes the tabs' registered interfaces together with the bar's.
    for (const QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
}

QTabBar* TabBarAccessible::bar() const { return static_cast<QTabBar*>(widget()); }

int TabBarAccessible::childCount() const { return bar()->count(); }

QAccessibleInterface* TabBarAccessible::child(int index) const {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // A tab already asked for returns its registered interface, so each index keeps one object.
    if (const auto known = tabs_.constFind(index); known != tabs_.cend())
        return QAccessible::accessibleInterface(*known);
    auto* tab = new TabAccessible(bar(), index);
    // Registering gives the interface the id that the destructor and indexOfChild later look up.
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    return -1;
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const {
    // Screen coordinates come in and tabAt wants the bar's own; -1 means no tab lies there.
    const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

}  // namespace tarvinel::window

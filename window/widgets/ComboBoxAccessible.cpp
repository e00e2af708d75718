/*
 * Gives a QComboBox an accessible interface of role ComboBox built on QAccessibleWidget. Its value
 * is the box's current text, and its state adds editable and expanded flags read from the box and
 * its list view. The ShowMenu action is offered, and opens the popup, only while the box is
 * enabled.
 */
#include "ComboBoxAccessible.hpp"

#include <QAbstractItemView>
#include <QComboBox>

namespace tarvinel::window {

ComboBoxAccessible::ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

QString ComboBoxAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State ComboBoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = box()->isEditable();
    state.expandable = true;
    // Expanded only while the list view exists and is shown, so a closed popup reads as collapsed.
    state.expanded = box()->view() != nullptr && box()->view()->isVisible();
    return state;
}

QStringList ComboBoxAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (box()->isEnabled()) names.prepend(showMenuAction());
    return names;
}

void ComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction() && box()->isEnabled()) {
        box()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

// The static_cast holds because the constructor accepts nothing but a QComboBox as the widget.
QComboBox* ComboBoxAccessible::box() const { return static_cast<QComboBox*>(widget()); }

}  // namespace tarvinel::window

#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tarvinel::window {

// A combo box as assistive technologies see it: named by its
// accessible name or its label (Qt's own interface names it by its text on
// Linux, so that "Tarvinel 2.0" would be read where "Método de
// Codificación" is meant), its text as its value, its list opened by the
// ShowMenu action.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* box() const;
};

}  // namespace tarvinel::window

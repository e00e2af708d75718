// What assistive technologies find in the window: the gauge as a progress
// bar whose percent can be read as it moves, a name on every control, the
// boxes named by their labels, the tabs as a named list, the focus on one
// object at a time, and a method box that Enter or leaving does not turn
// into a method change.
#include "WindowFixture.hpp"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace tarvinel::window::test {
namespace {

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }
};

// A gauge cannot be set: it has no value interface, for which Linux's
// accessibility bridge would offer Increase and Decrease, and its percent is
// read as its value text and its description.
TEST_F(AccessibilityTest, TheGaugeIsAProgressBarWhosePercentCanBeReadButNotSet) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(gauge());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "Progreso");
    EXPECT_EQ(bar->valueInterface(), nullptr);
    if (QAccessibleActionInterface* actions = bar->actionInterface()) {
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    }

    struct Step {
        std::int32_t maxValue;
        std::int64_t progress;
        const char* text;
    };
    const Step steps[] = {{200, 50, "25 %"}, {200, 200, "100 %"}, {80, 200, "100 %"}, {0, 0, "0 %"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.maxValue);
        gauge()->setMaxValue(s.maxValue);
        gauge()->setProgress(s.progress);
        EXPECT_EQ(bar->text(QAccessible::Value), s.text);
        EXPECT_EQ(bar->text(QAccessible::Description), s.text);
    }
}

// A screen reader says "Método de Codificación", then "Tarvinel 2.0": the
// boxes are named by their labels whatever they hold.
TEST_F(AccessibilityTest, TheMethodAndWidthBoxesAreNamedByTheirLabelsNotTheirValues) {
    struct Case {
        QComboBox* box;
        QLabel* label;
        QString text;
    };
    const Case cases[] = {{method(), control<QLabel>("Label1"), "Tarvinel 2.0"},
                          {method(), control<QLabel>("Label1"), "Tarvinel 1.2"},
                          {widthBox(), widthLabel(), "4"},
                          {widthBox(), widthLabel(), "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.box->setEditText(c.text);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::ComboBox);
        EXPECT_EQ(box->text(QAccessible::Name), c.label->text());
        EXPECT_EQ(box->text(QAccessible::Value), c.text);
        EXPECT_TRUE(box->state().editable);
    }
}

// The tabs are a list named for what they choose, whose children are the
// two tabs, the current one selected; pressing a tab selects it as a click.
TEST_F(AccessibilityTest, TheTabListIsNamedAndItsCurrentTabIsSelected) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tabs()->tabBar());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), "Codificar o Decodificar");
    ASSERT_EQ(list->childCount(), 2);
    const auto selectedTabs = [list] {
        QStringList selected;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* tab = list->child(i);
            EXPECT_EQ(tab->role(), QAccessible::PageTab);
            EXPECT_EQ(list->indexOfChild(tab), i);
            EXPECT_EQ(tab->parent(), list);
            if (tab->state().selected) selected << tab->text(QAccessible::Name);
        }
        return selected;
    };
    EXPECT_EQ(selectedTabs(), QStringList{"Codificar"});
    tabs()->setTabIndex(1);
    EXPECT_EQ(selectedTabs(), QStringList{"Decodificar"});

    QSignalSpy changed(tabs(), &TabbedPage::changed);
    QAccessibleInterface* encode = list->child(0);
    ASSERT_NE(encode->actionInterface(), nullptr);
    encode->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs()->tabIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(selectedTabs(), QStringList{"Codificar"});
}

// The objects that report the focus, anywhere in the window.
QStringList focusedObjects(QAccessibleInterface* node) {
    QStringList focused;
    if (node->state().focused) focused << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) focused << focusedObjects(child);
    return focused;
}

// Wherever the focus is, a screen reader finds it on one object alone: the
// tab bar but not its tab, the combo box but not its text.
TEST_F(AccessibilityTest, OneObjectAloneReportsTheFocus) {
    const std::pair<QWidget*, QString> stops[] = {
        {tabs()->tabBar(), "Codificar o Decodificar"},
        {input(), "Archivo Entrada:"},
        {browseInput(), "Buscar"},
        {method(), QString::fromUtf8("Método de Codificación:")},
        {widthBox(), QString::fromUtf8("Ancho de Codificación:")},
        {go(), "GO!"},
    };
    for (const auto& [widget, name] : stops) {
        SCOPED_TRACE(name.toStdString());
        widget->setFocus();
        EXPECT_EQ(focusedObjects(QAccessible::queryAccessibleInterface(frm.get())), QStringList{name});
    }
    // A click into a box's text focuses the box, as Tab does.
    input()->setFocus();
    QTest::mouseClick(method()->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), method());
    EXPECT_EQ(focusedObjects(QAccessible::queryAccessibleInterface(frm.get())),
              QStringList{QString::fromUtf8("Método de Codificación:")});
}

TEST_F(AccessibilityTest, EveryControlHasAName) {
    for (QWidget* widget : frm->findChildren<QWidget*>()) {
        const bool control = widget->focusPolicy() != Qt::NoFocus || widget == gauge();
        if (!control || !widget->isVisibleTo(frm.get()) || widget->focusProxy() != nullptr) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

// The header put "Tarvinel 1.2" into the method box from code and left the
// width box as it was; Enter in the box, or leaving it, changes nothing.
TEST_F(AccessibilityTest, EnterOrLeavingTheMethodBoxWithoutEditingRunsNoHandler) {
    widthBox()->setEditText("2");
    method()->setEditText("Tarvinel 1.2");
    method()->lineEdit()->setFocus();
    QTest::keyClick(method()->lineEdit(), Qt::Key_Return);
    QTest::keyClick(method()->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(method()->lineEdit(), Qt::Key_Tab);
    EXPECT_NE(frm->focusWidget(), method()->lineEdit());
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_EQ(widthBox()->currentText(), "2");
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
}

}  // namespace
}  // namespace tarvinel::window::test

// What assistive technologies find in the window: the gauge as a progress
// bar whose values can be read as they move, a name on every control, and a method box that
// Enter or leaving does not turn into a method change.
#include "WindowFixture.hpp"

#include <QAccessible>
#include <QTest>

namespace tarvinel::window::test {
namespace {

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }
};

TEST_F(AccessibilityTest, TheGaugeIsAProgressBarWhoseValuesCanBeRead) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(gauge());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);

    struct Step {
        std::int32_t maxValue;
        std::int64_t progress;
        int expectedValue;
        const char* text;
    };
    const Step steps[] = {{200, 50, 50, "25 %"}, {200, 200, 200, "100 %"}, {80, 200, 80, "100 %"}, {0, 0, 0, "0 %"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.maxValue);
        gauge()->setMaxValue(s.maxValue);
        gauge()->setProgress(s.progress);
        EXPECT_EQ(value->currentValue().toInt(), s.expectedValue);
        EXPECT_EQ(value->maximumValue().toInt(), s.maxValue);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(bar->text(QAccessible::Value), s.text);
    }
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

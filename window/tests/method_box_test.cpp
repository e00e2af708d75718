// The width box follows the method the user picks or types, and only that:
// texts set by the program change nothing.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QTest>

namespace tarvinel::window::test {
namespace {

class MethodBoxTest : public WindowTest {
protected:
    void SetUp() override { openWindow(); }
};

TEST_F(MethodBoxTest, StartsWithTheWidthBoxEnabledInTheDefaultColour) {
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_TRUE(widthLabel()->isEnabled());
    EXPECT_EQ(widthBox()->currentText(), "4");
    EXPECT_EQ(widthBox()->palette().color(QPalette::Base), frm->palette().color(QPalette::Base));
}

TEST_F(MethodBoxTest, PickingMethodOneTwoMakesTheWidthUnavailable) {
    pickMethodAsUser(0);
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
    EXPECT_TRUE(widthBoxUnavailable());
}

TEST_F(MethodBoxTest, PickingMethodTwoZeroBackPutsBackTheWidthThatWasThere) {
    for (const char* width : {"4", "2", "7"}) {
        SCOPED_TRACE(width);
        widthBox()->setEditText(width);
        pickMethodAsUser(0);
        pickMethodAsUser(0);  // picked twice: the "0" is not taken for a width
        pickMethodAsUser(1);
        EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
        EXPECT_TRUE(widthBoxAvailable());
        EXPECT_EQ(widthBox()->currentText(), width);
    }
}

TEST_F(MethodBoxTest, AWidthSetWhileUnavailableIsKeptWhenTheMethodComesBack) {
    pickMethodAsUser(0);
    widthBox()->setEditText("3");  // as a header read meanwhile does
    pickMethodAsUser(1);
    EXPECT_EQ(widthBox()->currentText(), "3");
}

TEST_F(MethodBoxTest, PickingMethodTwoZeroAtStartTurnsTheBoxWhiteAndKeepsTheWidth) {
    pickMethodAsUser(1);
    EXPECT_TRUE(widthBoxAvailable());
    EXPECT_EQ(widthBox()->currentText(), "4");
}

TEST_F(MethodBoxTest, TypingTheMethodLetterByLetterFollowsEachEdit) {
    method()->lineEdit()->selectAll();
    QTest::keyClick(method()->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(widthBoxUnavailable());
    const QString typed = "Tarvinel 2.0";
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(method()->lineEdit(), typed.at(i).toLatin1());
        ASSERT_EQ(method()->currentText(), typed.left(i + 1));
        if (i + 1 < typed.size()) {
            EXPECT_TRUE(widthBoxUnavailable()) << "after " << i + 1 << " letters";
        }
    }
    EXPECT_TRUE(widthBoxAvailable());
    EXPECT_EQ(widthBox()->currentText(), "4");
}

TEST_F(MethodBoxTest, TypingAnotherCaseIsNotTheMethod) {
    method()->lineEdit()->selectAll();
    QTest::keyClicks(method()->lineEdit(), "tarvinel 2.0");
    EXPECT_TRUE(widthBoxUnavailable());
}

TEST_F(MethodBoxTest, TextsSetByTheProgramRunNoHandler) {
    method()->setEditText("Tarvinel 1.2");
    method()->setCurrentIndex(0);
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_EQ(widthBox()->currentText(), "4");
}

TEST_F(MethodBoxTest, CalledDirectlyItDecidesByTheTextAlone) {
    struct Case {
        const char* method;
        bool available;
    };
    const Case cases[] = {
        {"Tarvinel 2.0", true}, {"Tarvinel 1.2", false}, {"Desconocido", false}, {"", false}, {"Tarvinel 2.0", true},
    };
    for (const Case& c : cases) {
        method()->setEditText(c.method);
        frm->ComboBoxMetodoChange();
        EXPECT_EQ(widthBoxAvailable(), c.available) << c.method;
        EXPECT_EQ(widthBoxUnavailable(), !c.available) << c.method;
    }
}

// A text cut before its footer leaves "Desconocido" in the box, whichever
// item was chosen before; from there each arrow reaches a method, chosen as
// the user's own (the width box follows), and then they step as usual.
TEST_F(MethodBoxTest, FromAnUnknownMethodEachArrowReachesAMethod) {
    writeBytes(pathOf("cortado.trv"), joinLines({header20("data.bin", 3, 4), "+2+2+2"}));
    struct Case {
        int chosenBefore;
        Qt::Key key;
        const char* reached;
        const char* thenDown;
    };
    const Case cases[] = {
        {0, Qt::Key_Down, "Tarvinel 1.2", "Tarvinel 2.0"},     {0, Qt::Key_Up, "Tarvinel 2.0", "Tarvinel 2.0"},
        {1, Qt::Key_Down, "Tarvinel 1.2", "Tarvinel 2.0"},     {1, Qt::Key_Up, "Tarvinel 2.0", "Tarvinel 2.0"},
        {1, Qt::Key_PageDown, "Tarvinel 1.2", "Tarvinel 2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosenBefore) + " key " + std::to_string(c.key));
        tabs()->setTabIndex(0);
        pickMethodAsUser(c.chosenBefore);
        nameTextToDecode(pathOf("cortado.trv"));
        ASSERT_EQ(method()->currentText(), "Desconocido");
        method()->setFocus();
        QTest::keyClick(method(), c.key);
        EXPECT_EQ(method()->currentText(), c.reached);
        EXPECT_EQ(widthBoxAvailable(), QString::fromUtf8(c.reached) == "Tarvinel 2.0");
        QTest::keyClick(method(), Qt::Key_Down);
        EXPECT_EQ(method()->currentText(), c.thenDown);
    }
}

// A typed text that is no method is left to the keys of the line edit's
// modifiers: Ctrl with an arrow, and Alt+Down opening the list.
TEST_F(MethodBoxTest, ArrowsWithCtrlLeaveAnUnlistedTextAlone) {
    method()->setEditText("Desconocido");
    method()->setFocus();
    QTest::keyClick(method(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(method(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(method()->currentText(), "Desconocido");
}

}  // namespace
}  // namespace tarvinel::window::test

// The window from the keyboard alone: the focus starts in the input box,
// Enter presses the focused button, the usual keys switch the tabs through
// the same handler as a click, and each tab and button has an Alt-letter.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QKeySequence>
#include <QTest>

#include <functional>

namespace tarvinel::window::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("copia.trv"),
                   joinLines({header20("informe.pdf", 3, 2), "+2+2+2", footer("informe.pdf", "Tarvinel 2.0")}));
    }
};

TEST_F(KeyboardTest, TheFocusStartsInTheInputBox) { EXPECT_EQ(frm->focusWidget(), input()); }

TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                         {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Case& k : keys) {
        SCOPED_TRACE(k.name);
        dialogs.openShown.clear();
        dialogs.saveShown.clear();
        dialogs.messages.clear();
        dialogs.openAnswers = {std::nullopt};
        dialogs.saveAnswers = {std::nullopt};
        for (QPushButton* button : {browseInput(), browseOutput(), go()}) {
            button->setFocus();
            QTest::keyClick(button, k.key, k.modifiers);
        }
        EXPECT_EQ(dialogs.openShown.size(), 1u);
        EXPECT_EQ(dialogs.saveShown.size(), 1u);
        EXPECT_EQ(dialogs.messages,
                  QStringList{QString::fromUtf8(
                      "Por favor, introduzca un nombre de Archivo en «Archivo Entrada»")});  // GO! ran
    }
}

TEST_F(KeyboardTest, TabKeysSwitchTabsAsAClickDoes) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
    };
    for (const Case& k : keys) {
        SCOPED_TRACE(k.name);
        tabs()->setTabIndex(1);
        input()->setText(pathOf("copia.trv"));
        output()->clear();
        tabs()->setTabIndex(0);
        for (QWidget* focused : {static_cast<QWidget*>(input()), static_cast<QWidget*>(method())}) {
            focused->setFocus();
            QTest::keyClick(focused, k.key, k.modifiers);
            waitForHeaderInspection();
        }
        EXPECT_EQ(tabs()->tabIndex(), 0);  // there and back
        // The turn to the decode tab ran the tab handler: the header was read.
        tabs()->setTabIndex(1);
        EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
        EXPECT_EQ(widthBox()->currentText(), "2");
    }
}

// Both tabs show the same page, so a letter is unique in the whole window.
TEST_F(KeyboardTest, EveryTabAndButtonHasAnAltLetterOfItsOwn) {
    QStringList texts;
    for (int i = 0; i < tabs()->tabBar()->count(); ++i) texts << tabs()->tabBar()->tabText(i);
    for (const QPushButton* button : frm->findChildren<QPushButton*>()) texts << button->text();
    QList<QKeySequence> letters;
    for (const QString& text : texts) {
        const QKeySequence letter = QKeySequence::mnemonic(text);
        EXPECT_FALSE(letter.isEmpty()) << text.toStdString();
        EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
        letters << letter;
    }
    EXPECT_EQ(letters.size(), 5);
}

TEST_F(KeyboardTest, EachAltLetterDoesWhatItsControlDoes) {
    struct Case {
        Qt::Key letter;
        std::function<bool()> done;
    };
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    tabs()->setTabIndex(0);
    dialogs.openAnswers = {std::nullopt};
    dialogs.saveAnswers = {std::nullopt};
    const Case cases[] = {
        // The turn to the decode tab is the user's: the header is read.
        {Qt::Key_D, [this] { return tabs()->tabIndex() == 1 && output()->text() == pathOf("informe.pdf"); }},
        {Qt::Key_C, [this] { return tabs()->tabIndex() == 0; }},
        {Qt::Key_B, [this] { return dialogs.openShown.size() == 1; }},
        {Qt::Key_S, [this] { return dialogs.saveShown.size() == 1; }},
        {Qt::Key_G, [this] { return dialogs.messages.size() == 1; }},  // GO! ran: the input is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.letter).toString().toStdString());
        input()->setFocus();
        QTest::keyClick(input(), c.letter, Qt::AltModifier);
        waitForHeaderInspection();
        EXPECT_TRUE(QTest::qWaitFor(c.done));  // a button's letter presses it visibly, a moment later
    }
}

}  // namespace
}  // namespace tarvinel::window::test

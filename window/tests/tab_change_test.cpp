// Each tab keeps its own input and output names, so that no run takes a name
// given for the other direction. Turning back to the decode tab inspects its
// input's header only when its output is empty and its input is an existing
// file; nothing else reacts.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <tarvinel/codec.hpp>

#include "PathText.hpp"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace tarvinel::window::test {
namespace {

// Each test opens the window over copia.trv, a text whose header and footer name informe.pdf and
// the method Tarvinel 1.2, which the decode-tab tests expect to see read back.
class TabChangeTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("copia.trv"),
                   joinLines({header12("informe.pdf", 1234), "+2+2+2", footer("informe.pdf", "Tarvinel 1.2")}));
    }
};

// The input is set while the decode tab is current, so it is that tab's. Leaving and returning as
// the user triggers the header inspection, which fills the output with informe.pdf beside the
// input, the method and width 2, and leaves the width box enabled.
TEST_F(TabChangeTest, DecodeTabWithEmptyOutputFillsTheFieldsAndKeepsTheWidthBoxState) {
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    selectTabAsUser(0);
    selectTabAsUser(1);
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
    EXPECT_EQ(widthBox()->currentText(), "2");
    EXPECT_TRUE(widthBox()->isEnabled());
}

TEST_F(TabChangeTest, NothingHappensWhenItsConditionsAreNotMet) {
    struct Case {
        const char* name;
        QString inputText;
        QString outputText;
    };
    // Each case breaks one condition. Afterwards the output keeps its text and the method and
    // width stay at Tarvinel 2.0 and 4, with no error dialog shown.
    const Case cases[] = {
        {"output already given", pathOf("copia.trv"), "given"},
        {"input missing", pathOf("missing.trv"), ""},
        {"input is a folder", folder.path(), ""},
        {"input empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs()->setTabIndex(1);
        input()->setText(c.inputText);
        output()->setText(c.outputText);
        // Leaving from code, so that only the return counts as the user's selection.
        tabs()->setTabIndex(0);
        selectTabAsUser(1);
        EXPECT_EQ(tabs()->tabIndex(), 1);
        EXPECT_EQ(output()->text(), c.outputText);
        EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
        EXPECT_EQ(widthBox()->currentText(), "4");
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The input belongs to the decode tab, so the encode tab shows its own empty output and the method
// is unchanged.
TEST_F(TabChangeTest, EncodeTabDoesNothing) {
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    selectTabAsUser(0);
    EXPECT_EQ(tabs()->tabIndex(), 0);
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
}

TEST_F(TabChangeTest, SelectingTheTabFromCodeRunsNoHandler) {
    // Set on the encode tab, then selected from code: no inspection runs, so the output stays
    // empty.
    input()->setText(pathOf("copia.trv"));
    tabs()->setTabIndex(1);
    EXPECT_TRUE(output()->text().isEmpty());
}

TEST_F(TabChangeTest, KeyboardSelectionCountsAsTheUser) {
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    tabs()->setTabIndex(0);
    tabs()->tabBar()->setFocus();
    // Right arrow on the focused bar moves to tab 1 and counts as the user's choice. The header is
    // read afterwards, hence the wait.
    QTest::keyClick(tabs()->tabBar(), Qt::Key_Right);
    waitForHeaderInspection();
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
}

TEST_F(TabChangeTest, EachTabKeepsItsOwnNamesWhicheverWayItIsSelected) {
    // Three ways to switch: a user click, a selection from code, and Ctrl+Tab from the input box.
    // Each must swap both names in both directions.
    const std::function<void(int)> selections[] = {
        [this](int tab) { selectTabAsUser(tab); },
        [this](int tab) { tabs()->setTabIndex(tab); },
        [this](int) {
            input()->setFocus();
            QTest::keyClick(input(), Qt::Key_Tab, Qt::ControlModifier);
            waitForHeaderInspection();
        },
    };
    for (std::size_t way = 0; way < std::size(selections); ++way) {
        SCOPED_TRACE(way);
        tabs()->setTabIndex(0);
        input()->setText("datos.bin");
        output()->setText("datos.trv");
        selections[way](1);
        ASSERT_EQ(tabs()->tabIndex(), 1);
        EXPECT_TRUE(input()->text().isEmpty());
        EXPECT_TRUE(output()->text().isEmpty());
        input()->setText("texto.trv");
        output()->setText("texto.bin");
        selections[way](0);
        ASSERT_EQ(tabs()->tabIndex(), 0);
        EXPECT_EQ(input()->text(), "datos.bin");
        EXPECT_EQ(output()->text(), "datos.trv");
        selections[way](1);
        EXPECT_EQ(input()->text(), "texto.trv");
        EXPECT_EQ(output()->text(), "texto.bin");
        // The next way starts afresh.
        input()->clear();
        output()->clear();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The loss this prevents: after a decode, the encode tab would offer to
// encode the text into the decoded file's name, with only the replace
// question between the user and the decoded file.
TEST_F(TabChangeTest, AfterADecodeTheEncodeTabOffersNoneOfItsNames) {
    // The file is encoded into enviado.trv, then decoded into salida.bin on the decode tab.
    writeBytes(pathOf("informe.pdf"), "the report's bytes");
    encodeFile(toPath(pathOf("informe.pdf")), Destination::file(toPath(pathOf("enviado.trv"))), EncodeOptions{});
    tabs()->setTabIndex(1);
    input()->setText(pathOf("enviado.trv"));
    output()->setText(pathOf("salida.bin"));
    ASSERT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);

    input()->setFocus();
    QTest::keyClick(input(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(tabs()->tabIndex(), 0);
    // Only the message raised by the next click is counted.
    dialogs.messages.clear();
    // The encode tab's names are empty, so Go runs nothing: one message, no replace question, and
    // the focus goes to the input. salida.bin keeps its decoded bytes.
    EXPECT_EQ(clickGoAndWait(), std::nullopt);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(frm->focusWidget(), input());
    EXPECT_EQ(readBytes(pathOf("salida.bin")), "the report's bytes");
}

// A reading begun for the decode tab must not fill the encode tab's boxes.
TEST_F(TabChangeTest, AHeaderStillBeingReadFillsNothingOnTheOtherTab) {
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    // A header reading is started for the decode tab, and the tab is switched from code before it
    // ends.
    frm->LeerCabecera(pathOf("copia.trv"));
    tabs()->setTabIndex(0);
    // The wait gives the reading time to finish, and processEvents delivers its result, which must
    // fill none of the encode tab's boxes.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm->headerInspectionPending());
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
    EXPECT_EQ(widthBox()->currentText(), "4");
}

}  // namespace
}  // namespace tarvinel::window::test

// Turning to the decode tab inspects the input's header only when the output
// is empty and the input is an existing file; nothing else reacts.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QTest>

namespace tarvinel::window::test {
namespace {

class TabChangeTest : public WindowTest {
protected:
    void SetUp() override
    {
        openWindow();
        writeBytes(pathOf("copia.trv"),
                   joinLines({header12("informe.pdf", 1234), "+2+2+2", footer("informe.pdf", "Tarvinel 1.2")}));
    }
};

TEST_F(TabChangeTest, DecodeTabWithEmptyOutputFillsTheFieldsAndKeepsTheWidthBoxState)
{
    input()->setText(pathOf("copia.trv"));
    selectTabAsUser(1);
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
    EXPECT_EQ(widthBox()->currentText(), "2");
    EXPECT_TRUE(widthBox()->isEnabled());
}

TEST_F(TabChangeTest, NothingHappensWhenItsConditionsAreNotMet)
{
    struct Case {
        const char* name;
        QString inputText;
        QString outputText;
    };
    const Case cases[] = {
        {"output already given", pathOf("copia.trv"), "given"},
        {"input missing", pathOf("missing.trv"), ""},
        {"input is a folder", folder.path(), ""},
        {"input empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs()->setTabIndex(0);
        input()->setText(c.inputText);
        output()->setText(c.outputText);
        selectTabAsUser(1);
        EXPECT_EQ(tabs()->tabIndex(), 1);
        EXPECT_EQ(output()->text(), c.outputText);
        EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
        EXPECT_EQ(widthBox()->currentText(), "4");
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(TabChangeTest, EncodeTabDoesNothing)
{
    tabs()->setTabIndex(1);
    input()->setText(pathOf("copia.trv"));
    selectTabAsUser(0);
    EXPECT_EQ(tabs()->tabIndex(), 0);
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
}

TEST_F(TabChangeTest, SelectingTheTabFromCodeRunsNoHandler)
{
    input()->setText(pathOf("copia.trv"));
    tabs()->setTabIndex(1);
    EXPECT_TRUE(output()->text().isEmpty());
}

TEST_F(TabChangeTest, KeyboardSelectionCountsAsTheUser)
{
    input()->setText(pathOf("copia.trv"));
    tabs()->tabBar()->setFocus();
    QTest::keyClick(tabs()->tabBar(), Qt::Key_Right);
    waitForHeaderInspection();
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_EQ(output()->text(), pathOf("informe.pdf"));
}

}  // namespace
}  // namespace tarvinel::window::test

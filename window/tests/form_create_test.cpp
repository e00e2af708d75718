// The command line: an argument goes into the input box; a name ending in
// ".trv" in any case opens the decode tab filled from its header.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QCoreApplication>
#include <QDir>

namespace tarvinel::window::test {
namespace {

class FormCreateTest : public WindowTest {
protected:
    void SetUp() override {
        QDir::setCurrent(folder.path());
        const std::string text =
            joinLines({header20("informe.pdf", 1234, 3), "+2+2+2", footer("informe.pdf", "Tarvinel 2.0")});
        // ".trv" still ends in the extension with nothing before it; "trv" has no dot and does
        // not.
        for (const char* name : {"copia.Trv", "copia.trv", "COPIA.TRV", ".trv", "informe.txt", "trv"})
            writeBytes(pathOf(name), text);
    }
};

// Without an argument the window shows the encode tab with empty boxes and the dialogs start at
// home.
TEST_F(FormCreateTest, WithoutArgumentsTheWindowStartsEmpty) {
    openWindow();
    EXPECT_EQ(tabs()->tabIndex(), 0);
    EXPECT_TRUE(input()->text().isEmpty());
    EXPECT_TRUE(output()->text().isEmpty());
    EXPECT_EQ(frm->OpenDialog.initialDir, QDir::homePath());
    EXPECT_EQ(frm->SaveDialog.initialDir, QDir::homePath());
    EXPECT_TRUE(frm->OpenDialog.fileName.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(FormCreateTest, EncodedFileArgumentOpensTheDecodeTabFilled) {
    for (const char* argument : {"copia.Trv", "copia.trv", "COPIA.TRV", ".trv"}) {
        SCOPED_TRACE(argument);
        // The input box keeps the argument as typed, not made absolute; the tab, width, output and
        // method come from the text's envelope.
        openWindow({argument});
        EXPECT_EQ(input()->text(), argument);
        EXPECT_EQ(tabs()->tabIndex(), 1);
        EXPECT_EQ(widthBox()->currentText(), "3");
        EXPECT_EQ(output()->text(), "informe.pdf");
        EXPECT_EQ(method()->currentText(), "Tarvinel 2.0");
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(FormCreateTest, OtherArgumentsOnlyFillTheInputBox) {
    // A name not ending in .trv, even one of a missing file, only fills the input box; the tab
    // stays on encode and the width keeps its default of 4.
    for (const char* argument : {"informe.txt", "trv", "no-such-file.bin"}) {
        SCOPED_TRACE(argument);
        openWindow({argument});
        EXPECT_EQ(input()->text(), argument);
        EXPECT_EQ(tabs()->tabIndex(), 0);
        EXPECT_TRUE(output()->text().isEmpty());
        EXPECT_EQ(widthBox()->currentText(), "4");
    }
}

// A .trv second argument does not switch to the decode tab.
TEST_F(FormCreateTest, ArgumentsAfterTheFirstAreIgnored) {
    openWindow({"informe.txt", "copia.trv"});
    EXPECT_EQ(input()->text(), "informe.txt");
    EXPECT_EQ(tabs()->tabIndex(), 0);
}

// A missing .trv still selects the decode tab; the error names the file as typed and the output
// stays empty.
TEST_F(FormCreateTest, MissingEncodedFileShowsTheErrorAndTheWindowStillOpens) {
    openWindow({"gone.trv"});
    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromUtf8("No se encuentra «%1»: no existe el archivo o la carpeta. File not found.")
                              .arg("gone.trv")});
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(input()->text(), "gone.trv");
    EXPECT_EQ(tabs()->tabIndex(), 1);
    EXPECT_TRUE(output()->text().isEmpty());
}

// A 1.2 header gives no width: the box shows a blank entry and stays enabled with its label, so
// the user can pick one.
TEST_F(FormCreateTest, MethodOneTwoFileLeavesTheWidthBoxAvailable) {
    writeBytes(pathOf("doce.trv"), joinLines({header12("x.bin", 57), "+2+2+2", footer("x.bin", "Tarvinel 1.2")}));
    openWindow({"doce.trv"});
    EXPECT_EQ(method()->currentText(), "Tarvinel 1.2");
    EXPECT_EQ(widthBox()->currentText(), " ");
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_TRUE(widthLabel()->isEnabled());
}

}  // namespace
}  // namespace tarvinel::window::test

// LeerCabecera fills width, output name and method from an encoded file's
// header and footer, and changes nothing when the file has no envelope.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <tarvinel/codec.hpp>

#include <QDir>

namespace tarvinel::window::test {
namespace {

// SetUp puts "kept-" sentinels into the output, method and width boxes, so any write by
// LeerCabecera shows up as a changed text.
class HeaderInspectionTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        output()->setText("kept-output");
        method()->setEditText("kept-method");
        widthBox()->setEditText("kept-width");
    }

    // Writes text as copia.trv, puts that path into the input box and
    // inspects it.
    void inspect(const std::string& text, const QString& inputText = {}) {
        // A fresh copia.trv is written for each call, so a case in a loop never sees the previous
        // case's file.
        writeBytes(pathOf("copia.trv"), text);
        // An empty inputText stands for the written file's full path. A non-empty one lets a test
        // put a relative name into the box instead.
        input()->setText(inputText.isEmpty() ? pathOf("copia.trv") : inputText);
        frm->LeerCabecera(input()->text());
        // The checks that follow read the boxes only after the inspection has finished.
        waitForHeaderInspection();
    }

    void expectFields(const QString& width, const QString& outputText, const QString& methodText) {
        EXPECT_EQ(widthBox()->currentText(), width);
        EXPECT_EQ(output()->text(), outputText);
        EXPECT_EQ(method()->currentText(), methodText);
    }

    void expectUnchanged() { expectFields("kept-width", "kept-output", "kept-method"); }

    // Placed between header and footer as the encoded body.
    const std::string data = "+2+2+2+2+2+2+2+2+2+2+2+2+2+2+2+2";
};

TEST_F(HeaderInspectionTest, MethodTwoZeroFileFillsAllThree) {
    inspect(joinLines({header20("informe.pdf", 1234, 3), data, footer("informe.pdf", "Tarvinel 2.0")}));
    expectFields("3", pathOf("informe.pdf"), "Tarvinel 2.0");
}

TEST_F(HeaderInspectionTest, MethodOneTwoFileGivesTheCharacterBeforeTheLast13) {
    // A 1.2 header gives the width box one character taken from the header line itself, so it
    // depends on the byte count. Here 1234 yields "2", 57 yields a space, and both 5 and 0 yield
    // "*".
    const std::pair<std::int64_t, const char*> cases[] = {{1234, "2"}, {57, " "}, {5, "*"}, {0, "*"}};
    for (const auto& [count, width] : cases) {
        SCOPED_TRACE(count);
        inspect(joinLines({header12("datos.zip", count), data, footer("datos.zip", "Tarvinel 1.2")}));
        expectFields(width, pathOf("datos.zip"), "Tarvinel 1.2");
    }
}

TEST_F(HeaderInspectionTest, ReadingTheHeaderDoesNotTouchTheWidthBoxState) {
    inspect(joinLines({header12("datos.zip", 1234), data, footer("datos.zip", "Tarvinel 1.2")}));
    EXPECT_TRUE(widthBox()->isEnabled());
    EXPECT_TRUE(widthLabel()->isEnabled());
}

// Neither the INICIO line with no valid header nor the later FINAL line naming Tarvinel 1.2 is
// used. The method comes from the footer that closes the envelope.
TEST_F(HeaderInspectionTest, LinesAroundTheEnvelopeAreIgnored) {
    inspect(joinLines({"From: someone", " *** INICIO *** not a header", "", header20("a.zip", 1234, 4), data,
                       footer("a.zip", "Tarvinel 2.0"), "*** FINAL *** x *** Codificado en Tarvinel 1.2 ***",
                       "-- signature"}));
    expectFields("4", pathOf("a.zip"), "Tarvinel 2.0");
}

TEST_F(HeaderInspectionTest, TextsWithoutEnvelopeChangeNothing) {
    // These cases are an empty file, plain text, a header in lower case, a header with nothing
    // after it, and a header followed by a Ctrl-Z. Each must leave all three sentinels in place.
    const std::string texts[] = {
        "",
        "just some text\r\nwith lines\r\n",
        joinLines({"*** inicio *** a.zip *** 5 Bytes *** 4 De Ancho ***", data}),
        header20("a.zip", 5, 4),                               // the header is the last line
        header20("a.zip", 5, 4) + "\r\n\x1a" + data + "\r\n",  // Ctrl-Z ends the text after the header
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        inspect(text);
        expectUnchanged();
    }
}

TEST_F(HeaderInspectionTest, NoFooterGivesUnknownMethod) {
    // Without a footer the width and output are still filled, and the method becomes
    // "Desconocido".
    inspect(joinLines({header20("informe.pdf", 1234, 2), data, data}));
    expectFields("2", pathOf("informe.pdf"), "Desconocido");
}

TEST_F(HeaderInspectionTest, FooterOfAnotherMethodGivesItsTwelveCharacters) {
    inspect(joinLines({header20("a.bin", 20, 5), data, "*** FINAL *** a.bin *** Codificado en Tarvinel 3.7 ***"}));
    expectFields("5", pathOf("a.bin"), "Tarvinel 3.7");
}

TEST_F(HeaderInspectionTest, BareInputNameGivesBareOutputName) {
    // The current folder is set so that the relative input name resolves, and the output is left
    // just as bare.
    QDir::setCurrent(folder.path());
    inspect(joinLines({header20("informe.pdf", 1234, 3), data, footer("informe.pdf", "Tarvinel 2.0")}), "copia.trv");
    expectFields("3", "informe.pdf", "Tarvinel 2.0");
}

TEST_F(HeaderInspectionTest, HeaderNameIsReducedToABareNameBesideTheInput) {
    // Only the last name component is kept, after either "/" or "\". The single byte \xf1 is read
    // as Windows-1252 "ñ".
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/passwd", "passwd"},
        {"C:\\datos\\informe.pdf", "informe.pdf"},
        {"/abs/path/x.bin", "x.bin"},
        {"a\xf1o.txt", "año.txt"},  // Windows-1252 bytes
    };
    for (const auto& [name, bare] : cases) {
        SCOPED_TRACE(name);
        inspect(joinLines({header20(name, 10, 4), data, footer(name, "Tarvinel 2.0")}));
        EXPECT_EQ(output()->text(), pathOf(QString::fromUtf8(bare)));
    }
}

TEST_F(HeaderInspectionTest, HeaderWithoutAUsableNameLeavesTheOutputAsItIs) {
    // With no usable name only the output keeps its sentinel. The width and method are still set
    // from the header and footer.
    for (const char* name : {"", ".", ".."}) {
        SCOPED_TRACE(name);
        inspect(joinLines({header20(name, 10, 1), data, footer(name, "Tarvinel 2.0")}));
        expectFields("1", "kept-output", "Tarvinel 2.0");
    }
}

TEST_F(HeaderInspectionTest, OutputFolderComesFromTheInputBoxNotFromThePath) {
    writeBytes(pathOf("copia.trv"),
               joinLines({header20("informe.pdf", 1234, 3), data, footer("informe.pdf", "Tarvinel 2.0")}));
    input()->setText("/somewhere/else/name.trv");
    // The file is read from the path argument, while the output folder comes from the text in the
    // input box.
    frm->LeerCabecera(pathOf("copia.trv"));
    waitForHeaderInspection();
    EXPECT_EQ(output()->text(), "/somewhere/else/informe.pdf");
}

TEST_F(HeaderInspectionTest, MissingFileShowsTheIoErrorChangesNothingAndSkipsWhatWasToFollow) {
    input()->setText(pathOf("missing.trv"));
    bool followed = false;
    // The callback runs only after a successful inspection. Here it must not run, so followed
    // stays false.
    frm->LeerCabecera(input()->text(), [&followed] { followed = true; });
    waitForHeaderInspection();
    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromUtf8("No se encuentra «%1»: no existe el archivo o la carpeta. File not found.")
                              .arg(pathOf("missing.trv"))});
    EXPECT_FALSE(followed);
    expectUnchanged();
}

}  // namespace
}  // namespace tarvinel::window::test

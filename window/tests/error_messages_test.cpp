// What the window says when a text cannot be decoded: in Spanish, naming the
// text, and about what the user chose when the header names another method
// or width. A failed file operation keeps its classic words after Spanish
// ones.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include "PathText.hpp"

#include <tarvinel/codec.hpp>

#include <QFileInfo>

#include <functional>
#include <vector>

namespace tarvinel::window::test {
namespace {

using Lines = std::vector<std::string>;

// Splits on CRLF only; anything after the last CRLF is dropped, so "a\r\nb\r\n" gives {"a", "b"}
// and an empty text gives no lines.
Lines splitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Puts CRLF after every line, so joining what splitLines gave returns the same text whenever that
// text ends in CRLF.
std::string joinLines(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// SetUp encodes 200 random bytes into d.trv with the window's defaults and keeps its lines as
// sound, an intact text that each test copies and damages.
class ErrorMessagesTest : public WindowTest {
protected:
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("d.bin"), randomBytes(200, 9));
        input()->setText(pathOf("d.bin"));
        output()->setText(pathOf("d.trv"));
        // Runs the encode to its end through the Go button, as the user would.
        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
        // header, four full lines of width 4, one shorter line, footer
        sound = splitLines(readBytes(pathOf("d.trv")));
        EXPECT_EQ(sound.size(), 7u - 1);
    }

    // Decodes text with the method and width given, as the user set them;
    // returns what the error box showed.
    QString decodeShowing(const std::string& text, int methodIndex = 1, const QString& width = "4") {
        // The output name is set on the decode tab, so the run has a concrete file that must not
        // appear after the failure.
        writeBytes(pathOf("texto.trv"), text);
        tabs()->setTabIndex(1);
        input()->setText(pathOf("texto.trv"));
        output()->setText(pathOf("out.bin"));
        // Method first, then width text, both as a user would set them.
        pickMethodAsUser(methodIndex);
        widthBox()->setEditText(width);
        // Clearing first makes value(0) the first error of this run; value(0) gives an empty
        // string if no error was shown.
        dialogs.errors.clear();
        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Failed);
        // A failed decode must leave no output file behind.
        EXPECT_FALSE(QFileInfo::exists(pathOf("out.bin")));
        return dialogs.errors.value(0);
    }

    // The text's path in the «» quotes the messages name it with.
    const QString named() const { return QString::fromUtf8("«%1»").arg(pathOf("texto.trv")); }

    Lines sound;
};

TEST_F(ErrorMessagesTest, WhatTheStrictDecoderFindsIsToldInSpanishWithItsLine) {
    struct Case {
        const char* name;
        std::function<void(Lines&)> damage;
        const char* shown;
    };
    // The damage lambdas index from 0 and the messages count from 1: l[2][5] is the third line's
    // sixth character.
    const Case cases[] = {
        {"a character outside the code", [](Lines& l) { l[2][5] = ' '; },
         "está dañado en la línea 3: hay un carácter que no es del código en la columna 6"},
        {"a data line missing", [](Lines& l) { l.erase(l.begin() + 3); },
         "está dañado en la línea 5: los datos terminan antes de tiempo (12 de 16 grupos)"},
        {"the last data line cut short", [](Lines& l) { l[4].resize(48); },
         "está dañado en la línea 5: la línea tiene 48 caracteres y debería tener 64"},
        {"a data line too many", [](Lines& l) { l.insert(l.begin() + 3, l[2]); },
         "está dañado en la línea 6: hay más líneas de datos de las que indica el número de bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of sound for each case, so damage from one case never carries into the
        // next.
        Lines lines = sound;
        c.damage(lines);
        const QString shown = decodeShowing(joinLines(lines));
        // Only the start and the quoted phrase are checked, so wording elsewhere in the message is
        // free to differ.
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("El texto ") + named())) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
    }
}

TEST_F(ErrorMessagesTest, ATextWithoutEnvelopeIsNamedAsNoTarvinelText) {
    // The no-envelope message must not depend on which method was chosen.
    for (int methodIndex : {1, 0}) {
        SCOPED_TRACE(methodIndex);
        const QString shown = decodeShowing("no envelope here\r\njust text\r\n", methodIndex);
        EXPECT_TRUE(shown.startsWith(named() + QString::fromUtf8(" no es un texto de Tarvinel")))
            << shown.toStdString();
    }
}

TEST_F(ErrorMessagesTest, AnotherWidthOrMethodThanTheHeadersIsWhatTheUserHears) {
    struct Case {
        const char* name;
        int methodIndex;
        const char* width;
        const char* shown;
    };
    // Widths 3 and 5 both differ from the header's 4; method index 0 is the one the message names
    // as Tarvinel 1.2.
    const Case cases[] = {
        {"width", 1, "3", "se codificó con ancho 4, según su cabecera, pero se eligió el ancho 3"},
        {"width above the header's", 1, "5", "se codificó con ancho 4, según su cabecera, pero se eligió el ancho 5"},
        {"method", 0, "0", "se codificó con Tarvinel 2.0, pero se eligió Tarvinel 1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = decodeShowing(joinLines(sound), c.methodIndex, c.width);
        // The whole message is compared, full stop included.
        EXPECT_EQ(shown, QString::fromUtf8("El texto ") + named() + " " + QString::fromUtf8(c.shown) + ".");
    }
}

// Encodes the same input outside the window with a checksum, which adds exactly one line to the
// text.
TEST_F(ErrorMessagesTest, AChecksumThatFailsSaysTheTextWasAltered) {
    EncodeOptions options;
    options.checksum = true;
    encodeFile(toPath(pathOf("d.bin")), Destination::file(toPath(pathOf("firmado.trv"))), options);
    Lines lines = splitLines(readBytes(pathOf("firmado.trv")));
    ASSERT_EQ(lines.size(), sound.size() + 1);
    char& digit = lines.back()[lines.back().size() - 5];  // the digest's last digit, before " ***"
    // A '0' becomes '1' and anything else becomes '0', so the digit changes in every case.
    digit = digit == '0' ? '1' : '0';
    const QString shown = decodeShowing(joinLines(lines));
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("El texto ") + named() + QString::fromUtf8(" fue alterado")))
        << shown.toStdString();
    // And what the sum proves at most: no deliberate change, no name.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("solo descubre daños accidentales"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("no cubre el nombre de la cabecera"))) << shown.toStdString();
}

// The classic words stay, after a Spanish sentence that names the file and
// gives the system's reason in our own words.
TEST_F(ErrorMessagesTest, AFailedFileOperationIsToldInSpanishBeforeItsClassicWords) {
    // An output inside folders that do not exist makes the encode fail at the file operation.
    tabs()->setTabIndex(0);
    input()->setText(pathOf("d.bin"));
    output()->setText(pathOf("no/such/folder/x.trv"));
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Failed);
    EXPECT_EQ(dialogs.errors, QStringList{QString::fromUtf8("La carpeta de «%1» no existe o el nombre no es válido: "
                                                            "no existe el archivo o la carpeta. Invalid filename.")
                                              .arg(pathOf("no/such/folder/x.trv"))});
}

}  // namespace
}  // namespace tarvinel::window::test

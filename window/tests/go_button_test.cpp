// "GO!" checks the file names, the method and the width before any run, with
// the program's messages and the focus where the user has to act.
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"

#include <QDir>
#include <QFileInfo>

namespace tarvinel::window::test {
namespace {

const QString kFaltaEntrada = QString::fromUtf8("Por favor, introduzca un nombre de Archivo en «Archivo Entrada»");
const QString kFaltaSalida = QString::fromUtf8("Por favor, introduzca un nombre de Archivo en «Archivo Salida»");

// Builds the nonexistent-input message from the name exactly as it was typed, so "missing.bin"
// comes back inside «missing.bin» with no path added.
QString inexistente(const char* name) {
    return QString::fromUtf8("No hay ningún archivo «%1» que leer. Archivo de Entrada inexistente!!!").arg(name);
}
const QString kMetodoIncorrecto = QString::fromUtf8("Método de codificación incorrecto");
const QString kAnchoIncorrecto = QString::fromUtf8("Ancho de codificación incorrecto");

class GoButtonTest : public WindowTest {
protected:
    // Every test starts with two files in the temporary folder: raw bytes in data.bin for the
    // encode tab and a complete data.trv, with header and footer, for the decode tab. The count in
    // expectNothingWritten relies on exactly these two.
    void SetUp() override {
        openWindow();
        writeBytes(pathOf("data.bin"), "some bytes to encode");
        writeBytes(pathOf("data.trv"),
                   joinLines({header20("data.bin", 3, 4), "+2+2+2", footer("data.bin", "Tarvinel 2.0")}));
    }

    // Nothing ran: no output, no stray file, "GO!" still usable.
    void expectNothingWritten(const QString& outputPath) {
        EXPECT_FALSE(QFileInfo::exists(outputPath));
        // The two files are the pair written by SetUp. Any further file, hidden ones included,
        // shows that a run or a temporary output was begun, even if the named output never
        // appeared.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        EXPECT_TRUE(go()->isEnabled());
        // An enabled button alone would not show that no run began, so the worker's state is
        // checked on its own.
        EXPECT_FALSE(frm->runWorker().isRunning());
    }
};

TEST_F(GoButtonTest, MissingOrNonexistentNamesAreReportedWithTheFocusWhereTheyAre) {
    struct Case {
        const char* input;
        const char* output;
        QString message;
        const char* focus;
    };
    // The cases run in order on one window. An empty input is reported before an empty output, as
    // the third row shows.
    const Case cases[] = {
        {"", "", kFaltaEntrada, "EditArchivoEntrada"},
        {"data.bin", "", kFaltaSalida, "EditArchivoSalida"},
        {"", "out.trv", kFaltaEntrada, "EditArchivoEntrada"},
        {"missing.bin", "out.trv", inexistente("missing.bin"), "EditArchivoEntrada"},
        {"sub", "out.trv", inexistente("sub"), "EditArchivoEntrada"},  // a folder is no file
    };
    QDir(folder.path()).mkdir("sub");
    // The rows use bare names, so the current directory is set to the temporary folder, where
    // those names are then looked up.
    QDir::setCurrent(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
        // Messages pile up across presses, so they are cleared for each case. Exact list equality
        // then proves that one press gave exactly one message.
        dialogs.messages.clear();
        input()->setText(c.input);
        output()->setText(c.output);
        // The focus is first put somewhere else, so the focus check shows that the window moved it
        // rather than left it where it was.
        method()->setFocus();
        // std::nullopt means clickGoAndWait saw no run outcome at all: the worker never started.
        EXPECT_EQ(clickGoAndWait(), std::nullopt);
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        EXPECT_EQ(frm->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(pathOf("out.trv")));
        EXPECT_TRUE(go()->isEnabled());
    }
}

TEST_F(GoButtonTest, TextsOtherThanTheTwoMethodsAreRefusedOnBothTabs) {
    // The method text is compared as typed: a changed case, a trailing space or an empty box are
    // all refused, with no trimming or case folding.
    const QString texts[] = {"Desconocido", "tarvinel 2.0", "Tarvinel 2.0 ", "", "Tarvinel 1.20"};
    // Each tab gets an input it could really work on, so the refusal can come only from the method
    // text.
    const std::pair<int, const char*> tabsAndInputs[] = {{0, "data.bin"}, {1, "data.trv"}};
    for (const auto& [tab, inputName] : tabsAndInputs) {
        tabs()->setTabIndex(tab);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            dialogs.messages.clear();
            input()->setText(pathOf(inputName));
            output()->setText(pathOf("out.bin"));
            method()->setEditText(text);
            EXPECT_EQ(clickGoAndWait(), std::nullopt);
            EXPECT_EQ(dialogs.messages, QStringList{kMetodoIncorrecto});
            EXPECT_EQ(frm->focusWidget(), method());
            expectNothingWritten(pathOf("out.bin"));
        }
    }
}

TEST_F(GoButtonTest, WidthThatIsNoNumberNamesTheBoxInSpanishAndRunsNothing) {
    struct Case {
        const char* width;
        const char* shown;
    };
    // The shown text quotes the box verbatim and then appends the conversion's own English error.
    // "4 " fails too, so spaces are not trimmed before the integer check.
    const Case cases[] = {
        {"abc", "El «Ancho de Codificación» «abc» no es un número entero. 'abc' is not a valid integer value"},
        {"", "El «Ancho de Codificación» «» no es un número entero. '' is not a valid integer value"},
        {"4 ", "El «Ancho de Codificación» «4 » no es un número entero. '4 ' is not a valid integer value"},
    };
    for (int tab : {0, 1}) {
        tabs()->setTabIndex(tab);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.width);
            dialogs.messages.clear();
            input()->setText(pathOf(tab == 0 ? "data.bin" : "data.trv"));
            output()->setText(pathOf("out.bin"));
            widthBox()->setEditText(c.width);
            EXPECT_EQ(clickGoAndWait(), std::nullopt);
            EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.shown)});
            EXPECT_EQ(frm->focusWidget(), widthBox());
            EXPECT_TRUE(dialogs.errors.isEmpty());
            expectNothingWritten(pathOf("out.bin"));
        }
    }
}

TEST_F(GoButtonTest, WidthBelowOneGetsAClearMessageAndNoRun) {
    for (int tab : {0, 1}) {
        tabs()->setTabIndex(tab);
        // "$0" is not reported as "no es un número entero" but as a width below one, together with
        // "0" and "-3".
        for (const char* width : {"0", "-3", "$0"}) {
            SCOPED_TRACE(width);
            dialogs.messages.clear();
            input()->setText(pathOf(tab == 0 ? "data.bin" : "data.trv"));
            output()->setText(pathOf("out.bin"));
            widthBox()->setEditText(width);
            EXPECT_EQ(clickGoAndWait(), std::nullopt);
            EXPECT_EQ(dialogs.messages, QStringList{kAnchoIncorrecto});
            EXPECT_EQ(frm->focusWidget(), widthBox());
            EXPECT_TRUE(dialogs.errors.isEmpty());
            expectNothingWritten(pathOf("out.bin"));
        }
    }
}

// A run could only be refused at a folder; were GO! to start one, every
// press would end in the same refusal.
TEST_F(GoButtonTest, AnOutputThatIsAFolderIsNamedWithTheFocusInTheOutputBox) {
    QDir(folder.path()).mkdir("carpeta");
    const QString expected =
        QString::fromUtf8("«%1» es una carpeta: escriba en «Archivo Salida» el nombre del archivo que se ha de crear")
            .arg(pathOf("carpeta"));
    for (int tab : {0, 1}) {
        tabs()->setTabIndex(tab);
        // Pressing twice on each tab shows that the first refusal leaves nothing behind that would
        // let the second press start a run.
        for (int press = 0; press < 2; ++press) {
            // tab * 10 + press gives each pass its own trace label; for example, tab 1, press 0
            // shows as 10.
            SCOPED_TRACE(tab * 10 + press);
            dialogs.messages.clear();
            input()->setText(pathOf(tab == 0 ? "data.bin" : "data.trv"));
            output()->setText(pathOf("carpeta"));
            method()->setFocus();
            EXPECT_EQ(clickGoAndWait(), std::nullopt);
            EXPECT_EQ(dialogs.messages, QStringList{expected});
            EXPECT_EQ(frm->focusWidget(), output());
            EXPECT_TRUE(dialogs.errors.isEmpty());
            EXPECT_TRUE(dialogs.questions.isEmpty());
            // Hidden entries are counted too, so not even a temporary file may appear inside the
            // folder.
            EXPECT_TRUE(QDir(pathOf("carpeta")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
}

// Without its footer a text names no method; the box then shows
// "Desconocido", and what the user has to hear is that the text was cut.
TEST_F(GoButtonTest, ATextCutBeforeItsFooterIsToldAsCutNotAsAWrongMethod) {
    // Same header and body as data.trv, but the last line, the footer, is left off.
    writeBytes(pathOf("cortado.trv"), joinLines({header20("data.bin", 3, 4), "+2+2+2"}));
    nameTextToDecode(pathOf("cortado.trv"));
    // With no footer to read, the header reading leaves "Desconocido" in the method box. The
    // message below depends on that.
    ASSERT_EQ(method()->currentText(), "Desconocido");
    output()->setText(pathOf("out.bin"));
    EXPECT_EQ(clickGoAndWait(), std::nullopt);
    EXPECT_EQ(dialogs.messages,
              QStringList{QString::fromUtf8("El texto «%1» termina antes de su pie, la última línea, que dice con qué "
                                            "método se codificó: parece cortado. «tarvinel-cli decode --lenient» "
                                            "recupera lo que contiene")
                              .arg(pathOf("cortado.trv"))});
    EXPECT_FALSE(QFileInfo::exists(pathOf("out.bin")));

    // Once the user picks a method, the choice is the user's.
    dialogs.messages.clear();
    // A method typed by hand then takes the ordinary path: a wrong name is refused as a wrong
    // method, no longer as a cut text.
    method()->setEditText("Tarvinel 3.0");
    EXPECT_EQ(clickGoAndWait(), std::nullopt);
    EXPECT_EQ(dialogs.messages, QStringList{kMetodoIncorrecto});
}

TEST_F(GoButtonTest, SwitchingTheMethodAwayAndBackEncodesWithTheWidthThatWasThere) {
    // The width is set before the method is switched away and back. The run below must still use
    // this "2".
    widthBox()->setEditText("2");
    pickMethodAsUser(0);
    pickMethodAsUser(1);
    ASSERT_TRUE(widthBoxAvailable());

    input()->setText(pathOf("data.bin"));
    output()->setText(pathOf("out.trv"));
    // A Finished outcome with no message means the run went through with the restored width.
    EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The encoded text names its width in a line holding " 2 De Ancho ***". Finding that line
    // proves the width typed before the switch was the one used.
    EXPECT_NE(readBytes(pathOf("out.trv")).find(" 2 De Ancho ***"), std::string::npos);
}

}  // namespace
}  // namespace tarvinel::window::test

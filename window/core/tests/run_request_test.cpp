// What GO! decides from the form's fields alone: the run it starts, or the
// message it shows and where it puts the focus. No window, no files.
#include "RunRequest.hpp"

#include "named_cases.hpp"

#include <tarvinel/codec.hpp>
#include <tarvinel/window_messages.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tarvinel::window {
namespace {

using test::PrintTo;

const std::string kFaltaEntrada = "Por favor, introduzca un nombre de Archivo en «Archivo Entrada»";
// The messages are pinned as exact text, so a change of wording in the messages library fails
// these cases.
const std::string kFaltaSalida = "Por favor, introduzca un nombre de Archivo en «Archivo Salida»";
// Names "data.bin", the input of soundFields; a case that changed the input name would need its
// own message.
const std::string kInexistente = "No hay ningún archivo «data.bin» que leer. Archivo de Entrada inexistente!!!";
const std::string kMetodoIncorrecto = "Método de codificación incorrecto";
const std::string kAnchoIncorrecto = "Ancho de codificación incorrecto";

// Fields that start a run; each case changes what it is about.
RunFields soundFields() {
    // Passes every check, so runRequest returns a CodecRun for it; each case below changes only
    // what it is about, so a refusal can be traced to that change.
    RunFields fields;
    fields.input = "data.bin";
    fields.output = "data.trv";
    fields.method = "Tarvinel 2.0";
    fields.width = "4";
    fields.inputKind = InputKind::Regular;
    return fields;
}

struct Refused {
    const char* name;
    RunFields fields;
    RunRefusal refusal;
};

// Takes a plain function pointer: the captureless lambdas below convert to it, and each makes
// several changes in one expression with the comma operator.
RunFields with(void (*change)(RunFields&)) {
    RunFields fields = soundFields();
    change(fields);
    return fields;
}

// Several cases pin the order of the checks: with both names empty the input is named first; an
// empty output or a missing input wins over a bad method; a missing input wins over an output
// folder. The footer message needs decode, textWithoutFooter and the method "Desconocido"
// together; any other method text gives the method message. The width is checked when decoding
// too, "$0" is read as a hexadecimal zero, and a text that is no number gets the message naming
// the box, with a control character shown escaped.
const Refused kRefusals[] = {
    {"both_names_empty",
     with([](RunFields& f) { f.input.clear(), f.output.clear(); }),
     {kFaltaEntrada, FormControl::Input}},
    {"output_empty", with([](RunFields& f) { f.output.clear(); }), {kFaltaSalida, FormControl::Output}},
    {"input_empty",
     with([](RunFields& f) { f.input.clear(), f.inputKind = InputKind::Missing; }),
     {kFaltaEntrada, FormControl::Input}},
    {"names_before_method",
     with([](RunFields& f) { f.output.clear(), f.method = "x"; }),
     {kFaltaSalida, FormControl::Output}},
    {"input_missing", with([](RunFields& f) { f.inputKind = InputKind::Missing; }), {kInexistente, FormControl::Input}},
    {"input_before_method",
     with([](RunFields& f) { f.inputKind = InputKind::Missing, f.method = "x"; }),
     {kInexistente, FormControl::Input}},
    {"output_is_a_folder",
     with([](RunFields& f) { f.outputIsFolder = true; }),
     {messages::outputIsFolderMessage("data.trv"), FormControl::Output}},
    {"output_folder_decoding",
     with([](RunFields& f) { f.outputIsFolder = true, f.decode = true; }),
     {messages::outputIsFolderMessage("data.trv"), FormControl::Output}},
    {"input_before_output_folder",
     with([](RunFields& f) { f.inputKind = InputKind::Missing, f.outputIsFolder = true; }),
     {kInexistente, FormControl::Input}},
    {"output_folder_before_method",
     with([](RunFields& f) { f.outputIsFolder = true, f.method = "x"; }),
     {messages::outputIsFolderMessage("data.trv"), FormControl::Output}},
    {"text_cut_before_its_footer",
     with([](RunFields& f) { f.decode = true, f.textWithoutFooter = true, f.method = "Desconocido"; }),
     {messages::textEndsBeforeFooterMessage("data.bin"), FormControl::Input}},
    {"text_cut_but_a_method_typed",
     with([](RunFields& f) { f.decode = true, f.textWithoutFooter = true, f.method = "x"; }),
     {kMetodoIncorrecto, FormControl::Method}},
    {"method_unknown", with([](RunFields& f) { f.method = "Desconocido"; }), {kMetodoIncorrecto, FormControl::Method}},
    {"method_other_case",
     with([](RunFields& f) { f.method = "tarvinel 2.0"; }),
     {kMetodoIncorrecto, FormControl::Method}},
    {"method_trailing_space",
     with([](RunFields& f) { f.method = "Tarvinel 2.0 "; }),
     {kMetodoIncorrecto, FormControl::Method}},
    {"method_longer", with([](RunFields& f) { f.method = "Tarvinel 1.20"; }), {kMetodoIncorrecto, FormControl::Method}},
    {"method_empty", with([](RunFields& f) { f.method.clear(); }), {kMetodoIncorrecto, FormControl::Method}},
    {"method_before_width",
     with([](RunFields& f) { f.method = "x", f.width = "abc"; }),
     {kMetodoIncorrecto, FormControl::Method}},
    {"width_zero", with([](RunFields& f) { f.width = "0"; }), {kAnchoIncorrecto, FormControl::Width}},
    {"width_negative", with([](RunFields& f) { f.width = "-3"; }), {kAnchoIncorrecto, FormControl::Width}},
    {"width_zero_in_hex", with([](RunFields& f) { f.width = "$0"; }), {kAnchoIncorrecto, FormControl::Width}},
    {"width_zero_decoding",
     with([](RunFields& f) { f.width = "0", f.decode = true; }),
     {kAnchoIncorrecto, FormControl::Width}},
    // A text that is no number names the box and keeps the classic sentence.
    {"width_letters",
     with([](RunFields& f) { f.width = "abc"; }),
     {"El «Ancho de Codificación» «abc» no es un número entero. 'abc' is not a valid integer value",
      FormControl::Width}},
    {"width_empty",
     with([](RunFields& f) { f.width.clear(), f.decode = true; }),
     {"El «Ancho de Codificación» «» no es un número entero. '' is not a valid integer value", FormControl::Width}},
    {"width_trailing_space",
     with([](RunFields& f) { f.width = "4 "; }),
     {"El «Ancho de Codificación» «4 » no es un número entero. '4 ' is not a valid integer value", FormControl::Width}},
    {"width_fraction_decoding",
     with([](RunFields& f) { f.width = "1.5", f.decode = true; }),
     {"El «Ancho de Codificación» «1.5» no es un número entero. '1.5' is not a valid integer value",
      FormControl::Width}},
    {"width_control_character_escaped",
     with([](RunFields& f) { f.width = "4\x1b"; }),
     {"El «Ancho de Codificación» «4\\x1b» no es un número entero. '4\\x1b' is not a valid integer value",
      FormControl::Width}},
};

class RunRefusalTest : public ::testing::TestWithParam<Refused> {};

// The ASSERT stops the case before std::get, which would throw if a run had been started instead;
// message and focus are compared apart so a failure says which one is wrong.
TEST_P(RunRefusalTest, GivesTheMessageAndTheControlToFocus) {
    const auto request = runRequest(GetParam().fields);
    ASSERT_TRUE(std::holds_alternative<RunRefusal>(request));
    EXPECT_EQ(std::get<RunRefusal>(request).message, GetParam().refusal.message);
    EXPECT_EQ(std::get<RunRefusal>(request).focus, GetParam().refusal.focus);
}

// test::byName gives each instance the name of its case.
INSTANTIATE_TEST_SUITE_P(Fields, RunRefusalTest, ::testing::ValuesIn(kRefusals), test::byName);

// The name is not ASCII, which checks that the UTF-8 name reaches the message as it was typed.
TEST(RunRequestTest, AnInputThatIsNoRegularFileIsNamedInItsMessage) {
    RunFields fields = soundFields();
    fields.input = "tubería";
    fields.inputKind = InputKind::Special;
    const auto request = runRequest(fields);
    ASSERT_TRUE(std::holds_alternative<RunRefusal>(request));
    EXPECT_EQ(std::get<RunRefusal>(request).message, specialInputMessage(fields.input));
    EXPECT_NE(std::get<RunRefusal>(request).message.find("«tubería» no es un archivo normal"), std::string::npos);
    EXPECT_EQ(std::get<RunRefusal>(request).focus, FormControl::Input);
}

// The refusal comes before the names are made absolute, so the message shows the path as it stands
// in the box.
TEST(RunRequestTest, AnOutputThatIsAFolderIsNamedAsAFolder) {
    RunFields fields = soundFields();
    fields.output = "/home/ana/documentos";
    fields.outputIsFolder = true;
    const auto request = runRequest(fields);
    ASSERT_TRUE(std::holds_alternative<RunRefusal>(request));
    EXPECT_EQ(std::get<RunRefusal>(request).message,
              "«/home/ana/documentos» es una carpeta: escriba en «Archivo Salida» el nombre del archivo que se ha "
              "de crear");
}

// The method and width the started run must carry.
struct Started {
    const char* name;
    RunFields fields;
    Method method;
    std::int32_t width;
};

// A width of 7 is started as it is: runRequest leaves a width above the largest to the codec. "$5"
// is read in hexadecimal and leading spaces are accepted, while a trailing space is refused.
// Method 1.2 never reads the width box, so the run keeps the default width of 4 even for "abc" or
// "0".
const Started kRuns[] = {
    {"method_20_default_width", soundFields(), Method::V20, 4},
    {"method_20_width_picked", with([](RunFields& f) { f.width = "2"; }), Method::V20, 2},
    {"width_above_the_largest_is_the_codecs", with([](RunFields& f) { f.width = "7"; }), Method::V20, 7},
    {"width_in_hex", with([](RunFields& f) { f.width = "$5"; }), Method::V20, 5},
    {"width_after_spaces", with([](RunFields& f) { f.width = "  3"; }), Method::V20, 3},
    {"method_12_never_reads_the_width", with([](RunFields& f) { f.method = "Tarvinel 1.2", f.width = "abc"; }),
     Method::V12, 4},
    {"method_12_decoding", with([](RunFields& f) { f.method = "Tarvinel 1.2", f.width = "0", f.decode = true; }),
     Method::V12, 4},
    {"method_20_decoding", with([](RunFields& f) { f.width = "3", f.decode = true; }), Method::V20, 3},
};

class RunStartTest : public ::testing::TestWithParam<Started> {};

// runRequest never sets mayReplace, whatever the fields say.
TEST_P(RunStartTest, TakesTheFieldsAsTheyStand) {
    const Started& c = GetParam();
    const auto request = runRequest(c.fields);
    ASSERT_TRUE(std::holds_alternative<CodecRun>(request));
    const CodecRun& run = std::get<CodecRun>(request);
    EXPECT_EQ(run.decode, c.fields.decode);
    EXPECT_EQ(run.method, c.method);
    EXPECT_EQ(run.width, c.width);
    EXPECT_FALSE(run.mayReplace);  // only the user's answer allows that
}

INSTANTIATE_TEST_SUITE_P(Fields, RunStartTest, ::testing::ValuesIn(kRuns), test::byName);

// A relative input is joined onto the current folder when runRequest is called; an absolute output
// is kept as it is. The case assumes the current folder does not change between runRequest and
// current_path.
TEST(RunRequestTest, TheRunsNamesAreFixedAgainstTheCurrentFolder) {
    RunFields fields = soundFields();
    fields.input = "sub/data.bin";
    fields.output = "/elsewhere/out.trv";
    const CodecRun run = std::get<CodecRun>(runRequest(fields));
    // std::filesystem::absolute joins the relative name onto current_path: with a current folder
    // of /w, "sub/data.bin" becomes /w/sub/data.bin.
    EXPECT_EQ(run.input, (std::filesystem::current_path() / "sub/data.bin").string());
    EXPECT_EQ(run.output, "/elsewhere/out.trv");
}

}  // namespace
}  // namespace tarvinel::window

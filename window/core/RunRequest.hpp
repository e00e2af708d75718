#pragma once

#include "CodecRun.hpp"
#include "InputKind.hpp"

#include <string>
#include <variant>

namespace tarvinel::window {

// The fields of the form that GO! is pressed on, as they stand.
struct RunFields {
    bool decode = false;                       // the decode tab is selected
    std::string input;                         // the input box, as the file system names it
    std::string output;                        // the output box, likewise
    std::string method;                        // the method box's text (UTF-8)
    std::string width;                         // the width box's text (UTF-8)
    InputKind inputKind = InputKind::Missing;  // what input names now
    bool outputIsFolder = false;               // output names an existing folder now
    bool textWithoutFooter = false;            // input's header was read, and it has no footer
};

// The control of the form where the user has to act.
enum class FormControl { Input, Output, Method, Width };

// GO! starts no run: the program's message, and where the focus goes.
struct RunRefusal {
    std::string message;  // UTF-8
    FormControl focus = FormControl::Input;

    bool operator==(const RunRefusal&) const = default;
};

// The run that GO! starts from fields, or why it starts none. The checks
// come in the order the user fills the form: names, input, output, method,
// width;
// the width is read for method 2.0 only, and a text that is no number is
// refused like a width below 1, naming the box. The run's names are made
// absolute here:
// a dialog used while it runs changes the current folder, and a relative
// name would then mean another file. Nothing is replaced unless the caller
// says so (mayReplace).
std::variant<CodecRun, RunRefusal> runRequest(const RunFields& fields);

}  // namespace tarvinel::window

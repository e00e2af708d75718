// The window's status line: how the last run ended, in one line of Spanish
// (UTF-8), naming the output as the user knows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvinel::messages {

// A size as a file manager shows it: bytes below a thousand, otherwise
// decimal kB, MB or GB with one decimal after a comma ("1,2 MB").
std::string sizeText(std::int64_t bytes);

// The run wrote `file`, of `bytes` bytes ("Hecho: informe.pdf, 1,2 MB");
// a negative size is not known and is left out.
std::string runDoneStatus(std::string_view file, std::int64_t bytes);
// The user stopped the run before it wrote anything at `file`.
std::string runCancelledStatus(std::string_view file);
// The run ended by an error; reason is its message, already in the user's words.
std::string runFailedStatus(std::string_view reason);

}  // namespace tarvinel::messages

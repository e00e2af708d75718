// The words the window shows for the codec's errors, from their code and
// fields alone (never from the English words of what()), as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include <tarvinel/codec.hpp>

namespace tarvinel::messages {

// The faults of a text (no envelope, what the strict decoder found, a
// checksum that fails, another method or width than the header's, ...), an
// output the run would not write into and a kernel path the environment
// forces in vain, in Spanish, naming `file`, the file concerned as the user
// knows it. A failed file operation leads with a Spanish sentence naming the
// file and, when systemError (errno) is set, the system's reason in Spanish,
// then keeps the classic message as a sentence after it ("File not found",
// "I/O error 32"). The conversion and the gauge keep their classic English words.
std::string spanishMessage(ErrorCode code, const ErrorFields& fields, std::string_view file, int systemError = 0);

// An input that is no regular file, which the window will not read.
std::string notARegularFileMessage(std::string_view file);

}  // namespace tarvinel::messages

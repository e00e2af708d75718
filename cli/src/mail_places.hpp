// How the commands speak of an input read as a mail: where a text lies in
// it, and a mail that holds none.
#pragma once

#include <string>

#include "findings_report.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

// "line 12"; in a mail, which text part of which message and the line in
// that part as decoded: "message 2, part 1, line 5" ("part 1, line 5" in a
// mail of one message), since the mail's own lines say little of it.
std::string placeOf(const InputSource& input, const TextPosition& position);

// The same, of a line of the input (as decoded, for a mail).
std::string placeOfLine(const InputSource& input, std::int64_t line);

// Lenient decoding's findings in `input`, each at its place (placeOfLine).
FindingLocator findingsIn(const InputSource& input);

// Fails, saying how much of the mail was read, when the input is a mail
// and none of its text parts holds a text; else returns.
void refuseMailWithoutText(const InputSource& input, DecodeMode mode, ProgressSink& progress);

}  // namespace tarvinel::cli

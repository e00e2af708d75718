// What decode says beyond the failure itself, so that the user knows what
// to do next: why a byte count of -n does not fit the text, that --lenient
// would recover a text a mailer re-wrapped, and that a name made harmless
// is not the one the text gives.
#pragma once

#include <optional>
#include <string>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

// "the header says 1,234 bytes; -n 100 leaves 5 lines of data unused", for
// a strict decode by a count of -n that the text's data lines refused.
std::optional<std::string> byteCountAdvice(const Error& error, const EnvelopeInfo& header,
                                           const DecodeOptions& options);

// "the text looks re-wrapped; try --lenient" when a lenient decode of the
// text (written nowhere) finds it changed only in its form: quoted,
// re-wrapped, spaced out or converted, none of its characters lost.
std::optional<std::string> lenientAdvice(const Source& input, DecodeOptions options);

// "wrote a_b.dat", and "(the text names it a*b.dat)" when the name was
// made harmless.
std::string wroteLine(const std::string& shownName, const std::string& headerName);

}  // namespace tarvinel::cli

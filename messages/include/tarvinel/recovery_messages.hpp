// The offline page's words around a recovery (lenient decoding of a text
// that strict decoding refused), as UTF-8: the question, what came of it,
// and the name that marks its output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tarvinel/core.hpp>

namespace tarvinel::messages {

// Asked after a strict decode refused a damaged text.
std::string recoveryQuestion();

// What a recovery of `file` (the output, as the user knows it) gave: the
// checksum line confirming every byte, or the damage found, kind by kind
// with how often and on which lines (from `findings`, whose English words
// are not shown), and that the output is marked as recovered.
std::string recoveryOutcomeMessage(std::string_view file, const DecodeResult& result,
                                   const std::vector<Finding>& findings);

// Whether the recovery's output is to be marked: its bytes may not be the
// ones encoded (damage that costs data, which no checksum line confirmed
// away). A text that only changed its form (quoted, re-wrapped, spaced
// out, converted) lost no character.
bool recoveryIsDamaged(const DecodeResult& result, const std::vector<Finding>& findings);

// The output's name marked as recovered, before its extension:
// "informe.pdf" -> "informe (recuperado).pdf".
std::string recoveredName(std::string_view name);

}  // namespace tarvinel::messages

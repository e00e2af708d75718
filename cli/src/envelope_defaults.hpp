// What `decode` and `info` take from a text's envelope when the user does not
// say otherwise, read the way the window reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

// The header's width character as a method 2.0 width: a digit 1 to 5.
std::optional<std::int32_t> headerWidth(const EnvelopeInfo& envelope);

// The byte count field as a number, or empty when it is not one.
std::optional<std::int32_t> headerByteCount(const EnvelopeInfo& envelope);

// For a text whose envelope readEnvelope could not find: throws the codec's
// own error for the reason ("Damaged header", "No envelope found").
[[noreturn]] void raiseMissingEnvelope(const EnvelopeInfo& envelope);

}  // namespace tarvinel::cli

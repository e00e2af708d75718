// A reader of one text of an input that may hold several: what TextAt
// opens, and what the file layer opens for a Source within a span.
#pragma once

#include <memory>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// Reads `whole` (a fresh pass) as TextAt says: blanks before span.start,
// nothing after span.end.
std::unique_ptr<ByteReader> readerWithin(std::unique_ptr<ByteReader> whole, const TextSpan& span);

}  // namespace tarvinel::detail

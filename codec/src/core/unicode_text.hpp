// Reading UTF-8 the strict way, and telling which characters must never
// reach a file name or a terminal as they are: those that control a
// terminal or change how the text around them is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvinel::detail {

// Length of the well-formed UTF-8 sequence at s[0..n) and its code point, or
// 0 when the bytes there are not one (overlong forms and surrogates included).
std::size_t utf8Sequence(const unsigned char* s, std::size_t n, std::uint32_t& codePoint) noexcept;

void appendUtf8(std::string& out, std::uint32_t codePoint);

// C0 and C1 controls, DEL, Unicode format characters (bidirectional
// overrides and isolates, zero-width characters, byte-order mark, tags),
// line and paragraph separators, every space but U+0020, and the characters
// shown as nothing (fillers, variation selectors): a right-to-left override
// makes "rlo\u202Etxt.exe" show as "rloexe.txt", and forty em spaces make
// "invoice.pdf" + spaces + ".desktop" show as a PDF.
bool isUnsafeCodePoint(std::uint32_t codePoint) noexcept;

}  // namespace tarvinel::detail

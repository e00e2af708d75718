/*
 * Turns arbitrary bytes into printable text of bounded length. Each well-formed UTF-8 character
 * that is not unsafe is kept as it is. Malformed bytes and unsafe code points are written as \xNN
 * escapes, one per byte.
 */
#include <string>
#include <string_view>

#include "tarvinel/core.hpp"
#include "unicode_text.hpp"

namespace tarvinel {
namespace {

void appendEscaped(std::string& out, const unsigned char* bytes, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        out += "\\x";
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
}

}  // namespace

std::string visibleText(std::string_view text, std::size_t maxBytes) {
    static constexpr std::string_view kCut = "...";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::string shown;
    shown.reserve(std::min(text.size(), maxBytes) + kCut.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        std::size_t len = detail::utf8Sequence(s + i, text.size() - i, cp);
        std::string piece;
        if (len == 0) {
            len = 1;
            appendEscaped(piece, s + i, 1);
        } else if (detail::isUnsafeCodePoint(cp)) {
            appendEscaped(piece, s + i, len);
        } else {
            piece.assign(text.substr(i, len));
        }
        // The cut falls only between whole pieces, so no escape or character is ever split. With
        // maxBytes 10 and 4-byte pieces, two pieces fit and the third is replaced by "...". The
        // result can therefore run up to three bytes past maxBytes.
        if (shown.size() + piece.size() > maxBytes) return shown.append(kCut);
        shown += piece;
        i += len;
    }
    return shown;
}

}  // namespace tarvinel

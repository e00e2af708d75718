/*
 * Turns paths into file names for a text's header and turns header names back into output names.
 * Going out, the name keeps only what follows the last '/', and '*' and control bytes become '_'.
 * Coming back, the name keeps what follows the last '/' or '\', is read as UTF-8 where well-formed
 * and as Windows-1252 byte by byte elsewhere, and is rewritten as UTF-8 with controls as '_'.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

// "a/b" gives "b". A path without a separator comes back whole, and one ending in a separator
// gives an empty view.
std::string_view afterLast(std::string_view path, std::string_view separators) {
    const auto cut = path.find_last_of(separators);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool isControl(std::uint32_t codePoint) {
    // Covers the C0 range, DEL and the C1 range.
    return codePoint < 32 || codePoint == 127 || (codePoint >= 0x80 && codePoint <= 0x9F);
}

// Windows-1252 code points of the bytes 0x80..0x9F; 0 where the code page
// leaves a byte undefined.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at s[0..n) and its code point, or
// 0 when the bytes there are not one (overlong forms and surrogates included).
std::size_t utf8Sequence(const unsigned char* s, std::size_t n, std::uint32_t& cp) {
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    // E0 needs a second byte of at least A0 and F0 one of at least 90, which rules out overlong
    // forms. ED allows at most 9F, excluding surrogates, and F4 at most 8F, keeping code points at
    // or below 0x10FFFF. Lead bytes C0, C1 and F5 up fail at once.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as malformed, so its first byte falls back
    // to Windows-1252.
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = s[i];
        const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (b < min || b > max) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return len;
}

std::uint32_t windows1252CodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kWindows1252High[b - 0x80];  // 0: undefined
    return b;
}

}  // namespace

std::string headerNameFor(std::string_view inputPath) {
    std::string name(afterLast(inputPath, "/"));
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '*' || b < 32 || b == 127) c = '_';
    }
    return name;
}

std::optional<std::string> outputNameFromHeader(std::string_view headerName) {
    const std::string_view raw = afterLast(headerName, "/\\");
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        std::uint32_t cp = 0;
        std::size_t len = utf8Sequence(s + i, raw.size() - i, cp);
        if (len == 0) {
            // A lone byte outside 0x80..0x9F stands for itself: 0xE9 becomes U+00E9 and is written
            // as C3 A9.
            cp = windows1252CodePoint(s[i]);
            len = 1;
            // 0x80 lies in isControl's C1 range, so such a byte becomes '_'.
            if (cp == 0) cp = 0x80;  // undefined in the code page: a control for our purpose
        }
        if (isControl(cp)) {
            name += '_';
        } else {
            appendUtf8(name, cp);
        }
        i += len;
    }
    // An empty name, "." or ".." would name no file of its own, so no name is returned.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::string encodedNameFor(std::string_view inputPath) {
    const std::size_t nameStart = inputPath.size() - afterLast(inputPath, "/").size();
    const auto dot = inputPath.find_last_of('.');
    std::string_view stem = inputPath;
    // A dot only counts when it is inside the last part and not its first character. "a/b.txt"
    // gives "a/b.trv", "dir.v1/f" gives "dir.v1/f.trv", and ".profile" gives ".profile.trv".
    if (dot != std::string_view::npos && dot > nameStart) stem = inputPath.substr(0, dot);
    return std::string(stem) + ".trv";
}

std::string folderPart(std::string_view path) {
    const auto cut = path.find_last_of('/');
    // "a/b" gives "a/" with the slash kept, so a name can be appended; "b" gives "".
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

}  // namespace tarvinel

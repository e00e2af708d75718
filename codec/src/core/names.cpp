#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarvinel/core.hpp"
#include "unicode_text.hpp"

namespace tarvinel {
namespace {

std::string_view afterLast(std::string_view path, std::string_view separators) {
    const auto cut = path.find_last_of(separators);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Windows-1252 code points of the bytes 0x80..0x9F; 0 where the code page
// leaves a byte undefined.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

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

namespace {

// A name that shows as nothing, or as the folder itself or its parent.
bool onlyDotsAndSpaces(std::string_view name) { return name.find_first_not_of(". ") == std::string_view::npos; }

}  // namespace

std::optional<std::string> outputNameFromHeader(std::string_view headerName) {
    const std::string_view raw = afterLast(headerName, "/\\");
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        std::uint32_t cp = 0;
        std::size_t len = detail::utf8Sequence(s + i, raw.size() - i, cp);
        if (len == 0) {
            cp = windows1252CodePoint(s[i]);
            len = 1;
            if (cp == 0) cp = 0x80;  // undefined in the code page: a control for our purpose
        }
        if (detail::isUnsafeCodePoint(cp)) {
            name += '_';
        } else {
            detail::appendUtf8(name, cp);
        }
        i += len;
    }
    if (onlyDotsAndSpaces(name)) return std::nullopt;
    // Not hidden, not taken for an option, not ending where it seems to.
    if (name.front() == '.' || name.front() == '-') name.front() = '_';
    if (name.back() == '.' || name.back() == ' ') name.back() = '_';
    return name;
}

std::string encodedNameFor(std::string_view inputPath) {
    const std::size_t nameStart = inputPath.size() - afterLast(inputPath, "/").size();
    const auto dot = inputPath.find_last_of('.');
    std::string_view stem = inputPath;
    if (dot != std::string_view::npos && dot > nameStart) stem = inputPath.substr(0, dot);
    return std::string(stem) + ".trv";
}

std::string folderPart(std::string_view path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

}  // namespace tarvinel

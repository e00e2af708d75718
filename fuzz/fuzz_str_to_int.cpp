// Text to 32-bit integer against a reference written from the rules:
// leading spaces, an optional sign, decimal digits or hexadecimal digits
// after '$', 'x', 'X', "0x", "0X", nothing after them, within 32 bits.
//
// Input: the text.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.hpp"
#include "tarvinel/codec.hpp"

using namespace tarvinel;
using namespace tarvinel::fuzz;

namespace {

// The reference gives nullopt for every text the rules refuse. Spaces are allowed only before the
// sign, so "- 5" fails at the space because it is not a digit.
std::optional<std::int32_t> referenceValue(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    // A single '$', 'x' or 'X' selects hexadecimal. Failing that, "0x" needs two characters, so a
    // lone "0" stays decimal.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses a text that is empty, only spaces, or only a sign or prefix with no digits after it.
    if (i == s.size()) return std::nullopt;
    // Leading zeros may be many; the magnitude is kept saturated.
    unsigned __int128 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        magnitude = magnitude * static_cast<unsigned>(base) + digit;
        // Saturating at 2^40 keeps the value well past the 32-bit range, so the range check still
        // refuses it. It also keeps the 128-bit value from overflowing however many digits follow.
        if (magnitude > (static_cast<unsigned __int128>(1) << 40)) magnitude = static_cast<unsigned __int128>(1) << 40;
    }
    const __int128 value = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    // Range is checked after the sign is applied. So "-2147483648" is accepted as INT32_MIN, while
    // "2147483648" is refused.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = referenceValue(text);
    try {
        const std::int32_t value = StrToInt(text);
        FUZZ_REQUIRE(expected.has_value(), "accepted a text the rules refuse");
        FUZZ_REQUIRE(value == *expected, "wrong value");
        // Any value that was accepted must also come back from its plain decimal text.
        FUZZ_REQUIRE(StrToInt(std::to_string(value)) == value, "decimal text of the value does not convert back");
    } catch (const EConvertError& e) {
        FUZZ_REQUIRE(!expected.has_value(), "refused a valid integer text");
        // Both sides pass through asCString, so a text holding a NUL byte is compared only up to
        // that byte.
        FUZZ_REQUIRE(std::string(e.what()) == asCString("'" + std::string(text) + "' is not a valid integer value"),
                     "message does not quote the whole text");
    }
    return 0;
}

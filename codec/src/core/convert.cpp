/*
 * Parses decimal or hexadecimal text into a 32-bit integer, throwing EConvertError for anything
 * else: leading spaces and one sign are skipped, skipHexPrefix picks the base, and digitValue
 * checks each remaining character.
 */
#include <cstdint>
#include <string_view>

#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

// Gives -1 for a non-digit or one not below `base`, so 'a' fails in base 10.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Consumes a hexadecimal prefix ('$', 'x', 'X', "0x", "0X") and reports
// whether one was there.
bool skipHexPrefix(std::string_view& rest) {
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        rest.remove_prefix(1);
        return true;
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        return true;
    }
    return false;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // The prefix follows the sign: "-0x10" gives -16.
    const int base = skipHexPrefix(rest) ? 16 : 10;
    // A bare sign or prefix ("-", "0x") has no digits.
    if (rest.empty()) throw EConvertError(text);

    // The magnitude may reach 2^31 for the most negative value.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (const char c : rest) {
        const int d = digitValue(c, base);
        if (d < 0) throw EConvertError(text);
        magnitude = magnitude * base + d;
        // Checked after every digit, so the magnitude stays far inside 64 bits.
        if (magnitude > limit) throw EConvertError(text);
    }
    // "-2147483648" reaches 2^31 and negates to the least 32-bit value.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace tarvinel

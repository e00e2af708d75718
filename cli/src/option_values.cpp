/*
 * Parses option texts strictly into numbers and names, turning any bad value into a UsageError
 * that quotes the text as given. Every number goes through one decimal reader that takes only
 * digits and gives up past the int32 range. Width, byte count and part size then add their own
 * bounds.
 */
#include "option_values.hpp"

#include <limits>

#include <tarvinel/codec.hpp>

#include "cli_common.hpp"

namespace tarvinel::cli {

namespace {

// Decimal digits only: no sign, no spaces, no hexadecimal.
std::optional<std::int32_t> decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit sum far from overflow: it is refused once
        // above 2147483647, before another digit is added.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string quoted(std::string_view text) { return "'" + std::string{text} + "'"; }

}  // namespace

std::int32_t widthFromText(std::string_view text) {
    const auto width = decimal(text);
    if (!width || *width < kMinWidth || *width > kMaxWidth) {
        throw UsageError("invalid width " + quoted(text) + " (use " + std::to_string(kMinWidth) + " to " +
                         std::to_string(kMaxWidth) + ")");
    }
    return *width;
}

std::int32_t byteCountFromText(std::string_view text) {
    const auto count = decimal(text);
    if (!count) throw UsageError("invalid byte count " + quoted(text) + " (use 0 to 2147483647)");
    return *count;
}

std::int64_t partSizeFromText(std::string_view text) {
    constexpr std::int64_t kMost = std::int64_t{1} << 40;
    std::int64_t unit = 1;
    std::string_view digits = text;
    // A trailing K or M sets the unit and is cut off before the digits are read, so "64K" gives 64
    // * 1024 = 65536; "K" alone leaves no digits and fails.
    if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'M')) {
        unit = digits.back() == 'K' ? 1024 : 1024 * 1024;
        digits.remove_suffix(1);
    }
    const auto value = decimal(digits);
    // Dividing kMost by the unit bounds the count before multiplying: with M the largest count
    // taken is 2^40 / 2^20 = 1048576.
    if (!value || *value == 0 || *value > kMost / unit)
        throw UsageError("invalid part size " + quoted(text) + " (use bytes, or a number ending in K or M)");
    return *value * unit;
}

std::string recordedName(std::string_view text) {
    std::string name = headerNameFor(text);
    if (name.empty() || name == "." || name == "..") {
        throw UsageError("invalid name " + quoted(text) + " for --name: it names no file");
    }
    return name;
}

void refuseWidthForMethod12() { throw UsageError("--width is for method 2.0 only; method 1.2 lines have no width"); }

}  // namespace tarvinel::cli

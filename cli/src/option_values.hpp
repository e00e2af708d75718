// The values of options that CLI11 hands over as text, checked here so that
// a wrong value is named in the words of this program, as wrong usage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvinel::cli {

// Groups per line of method 2.0: "1" to "5". Anything else: UsageError.
std::int32_t widthFromText(std::string_view text);

// A byte count: decimal digits, at most 2147483647. Anything else: UsageError.
std::int32_t byteCountFromText(std::string_view text);

// The largest text of one part for --split: decimal digits, optionally
// followed by K (1024) or M (1024 * 1024), more than 0 and at most 1 TiB.
// Anything else: UsageError.
std::int64_t partSizeFromText(std::string_view text);

// The name to record for --name: what the header would keep of it (its part
// after the last '/'); a name that keeps nothing ("", ".", "..", "dir/") is
// a UsageError.
std::string recordedName(std::string_view text);

// A width given for method 1.2, whose lines have no width: UsageError.
void refuseWidthForMethod12();

}  // namespace tarvinel::cli

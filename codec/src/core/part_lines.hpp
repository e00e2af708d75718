// The lines after a part's footer that say which slice of which file the
// part holds (see FilePart in <tarvinel/core.hpp>): written and read here
// alone, each within the width mail carries as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// The first part line starts so; no other line a text holds does.
inline constexpr std::string_view kPartLiteral = "*** PART ";
// The most part lines a part has (the last one's four).
inline constexpr std::size_t kMostPartLines = 4;

// The complete lines, line ends included. The part must be whole: its
// slice digest set, and the whole file's digest in the last part alone.
std::string partLines(const FilePart& part);

// A line of a text with its number, trailing blanks dropped.
struct NumberedLine {
    std::string text;
    std::int64_t number = 0;
};

// Reads the lines that follow a footer (and checksum line): the part they
// describe, or EDataError DamagedPartLines on the first line that is not
// as partLines writes it. lines.front() starts with kPartLiteral; lines
// after the part's own are ignored.
FilePart parsePartLines(const std::vector<NumberedLine>& lines);

}  // namespace tarvinel::detail

// A plain, slow model of how a text is read and how its envelope is cut,
// written from the format's rules and independent of the codec's code. The
// harnesses compare the codec against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvinel::fuzz {

struct ModelLine {
    std::string_view text;  // without its line end
    std::size_t end = 0;    // offset just after its line end
    bool ended = false;     // false for a last line that runs to the end of the text
};

// Lines end at CR (an LF right after it is part of the line end) or at a
// lone LF; byte 26 ends the text.
std::vector<ModelLine> splitLines(std::string_view text);

std::string_view trimBlanks(std::string_view line);

struct ModelEnvelope {
    std::optional<std::size_t> header;  // 0-based index of a header that counts
    bool cut = false;                   // its fields could be cut
    std::string name;
    std::string byteCountField;
    char widthChar = 0;
    int form = 0;                       // 0 unknown, 20 or 12
    std::optional<std::size_t> footer;  // 0-based index, searched from the line after the header
    std::string method;
};

ModelEnvelope modelEnvelope(const std::vector<ModelLine>& lines);

// Data lines of a text the strict decoder accepted: the lines after the
// header up to the footer (a footer may follow the header at once), blanks
// trimmed, trailing empty lines dropped.
std::vector<std::string> modelDataLines(const std::vector<ModelLine>& lines, std::size_t header);

}  // namespace tarvinel::fuzz

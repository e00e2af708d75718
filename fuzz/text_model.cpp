/*
 * Splits a text into lines, finds the header line, cuts its fields and finds its footer, and lists
 * the data lines between them, as a model that the harnesses check the codec against. splitLines
 * runs first, and both later functions take its lines. modelDataLines needs a header index, which
 * comes from modelEnvelope. Each ModelLine holds a string_view into the caller's text, so that
 * text must outlive the lines and anything cut from them.
 */
#include "text_model.hpp"

namespace tarvinel::fuzz {
namespace {

// A line counts as a header or footer when it starts with one of these literals, whatever follows
// on the line.
constexpr std::string_view kHeaderLiteral = "*** INICIO ***";
constexpr std::string_view kFooterLiteral = "*** FINAL ***";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Index of the first `c` at or after `from`, or npos.
std::size_t findFrom(const std::string& s, char c, std::size_t from) {
    // A `from` at or past the size finds nothing and gives npos.
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == c) return i;
    return std::string::npos;
}

}  // namespace

std::vector<ModelLine> splitLines(std::string_view text) {
    // Only the part before the first byte 26 is split, so any lines after that byte are dropped.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 26) {
            text = text.substr(0, i);
            break;
        }
    }
    std::vector<ModelLine> lines;
    std::size_t start = 0;
    // The loop ends once start reaches the size, so an empty text gives no lines, and "a\n" gives
    // one ended line with end 2 and no empty last line.
    while (start < text.size()) {
        std::size_t i = start;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        // For an unended last line, end stays at i, the text's size.
        ModelLine line{text.substr(start, i - start), i, false};
        if (i < text.size()) {
            line.ended = true;
            line.end = i + 1;
            // CR LF is one line end but LF CR is two: "a\n\rb" gives "a", "" and the unended "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') line.end = i + 2;
        }
        lines.push_back(line);
        start = line.end;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

ModelEnvelope modelEnvelope(const std::vector<ModelLine>& lines) {
    ModelEnvelope env;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line with the header prefix is tried; if it is the last line, no header
        // is set and no later line is tried.
        if (!startsWith(lines[i].text, kHeaderLiteral)) continue;
        if (i + 1 < lines.size()) env.header = i;
        break;
    }
    if (!env.header) return env;

    std::string h(trimBlanks(lines[*env.header].text));
    // The appended space makes the " Bytes *** " test below match, and gives the byte-count field
    // a closing space to stop at.
    if (endsWith(h, " Bytes ***")) h += ' ';
    // Byte count: from position 15, the first '*'; from it, the first ' ';
    // the field runs to the next ' '.
    const std::size_t star = findFrom(h, '*', 14);
    const std::size_t space = star == std::string::npos ? star : findFrom(h, ' ', star);
    const std::size_t fieldEnd = space == std::string::npos ? space : findFrom(h, ' ', space + 1);
    // Name: positions 16 .. p-2 with p the first '*' from position 16.
    const std::size_t nameStar = findFrom(h, '*', 15);
    // If any search fails, header stays set, but cut stays false and no field is filled.
    if (fieldEnd == std::string::npos || nameStar == std::string::npos) return env;

    env.cut = true;
    env.byteCountField = h.substr(space + 1, fieldEnd - space - 1);
    // The name runs from index 15 to nameStar - 2, leaving out the character just before the star;
    // a star at 24 gives 8 characters, and a star at 15 or 16 gives an empty name.
    env.name = nameStar >= 17 ? h.substr(15, nameStar - 16) : std::string();
    // A star found at index 15 or later means h has at least 16 characters, so this index, the
    // 14th from the end, is in range.
    env.widthChar = h[h.size() - 14];
    if (endsWith(h, " De Ancho ***"))
        env.form = 20;
    else if (endsWith(h, " Bytes *** "))
        env.form = 12;

    for (std::size_t i = *env.header + 1; i < lines.size(); ++i) {
        if (!startsWith(lines[i].text, kFooterLiteral)) continue;
        const std::string_view f = trimBlanks(lines[i].text);
        // The method is up to 12 characters starting 16 before the trimmed footer's end; a footer
        // shorter than 16 is read from its start.
        const std::size_t from = f.size() >= 16 ? f.size() - 16 : 0;
        env.method = std::string(f.substr(from, 12));
        env.footer = i;
        break;
    }
    return env;
}

std::vector<std::string> modelDataLines(const std::vector<ModelLine>& lines, std::size_t header) {
    std::vector<std::string> data;
    // header must be a valid index; the scan stops at the first line with the footer prefix, or
    // runs to the last line when none follows.
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        if (startsWith(lines[i].text, kFooterLiteral)) break;
        data.emplace_back(trimBlanks(lines[i].text));
    }
    while (!data.empty() && data.back().empty()) data.pop_back();
    return data;
}

}  // namespace tarvinel::fuzz

// The envelope around the data lines: writing header and footer, finding
// them in a text and cutting their fields at the fixed positions that every
// reader uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_reader.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

inline constexpr std::string_view kHeaderLiteral = "*** INICIO ***";
inline constexpr std::string_view kFooterLiteral = "*** FINAL ***";
inline constexpr std::string_view kLineEnd = "\r\n";

// Complete lines, line end included.
std::string headerLine12(std::string_view name, std::int32_t byteCount);
std::string headerLine20(std::string_view name, std::int32_t byteCount, int width);
// The header of `method`; width counts only for method 2.0.
std::string headerLine(Method method, std::string_view name, std::int32_t byteCount, std::size_t width);
std::string footerLine(std::string_view name, Method method);

bool isHeader(std::string_view line) noexcept;
bool isFooter(std::string_view line) noexcept;

// The line without its trailing spaces and tabs.
std::string_view trimTrailingBlanks(std::string_view line) noexcept;

struct FoundHeader {
    std::string text;         // as read, cut to LineReader::kMaxKeptLine
    std::int64_t number = 0;  // 1-based line number
    bool truncated = false;
};

// Reads up to and including the header: the first line starting with
// "*** INICIO ***", which counts only when the text goes on after it.
// Empty when the text has no envelope; `why` then tells whether there was
// no header at all or one on the text's last line.
std::optional<FoundHeader> findHeader(LineReader& reader, EnvelopeStatus* why = nullptr);

struct HeaderFields {
    std::string name;
    std::string byteCountField;
    char widthChar = 0;
    HeaderForm form = HeaderForm::Unknown;
};

// Cuts the fields of a header line (trailing blanks are dropped first, and
// a header then ending in "Bytes ***" gets back its one trailing space).
// Empty when a field has no end: the header is damaged.
std::optional<HeaderFields> cutHeader(std::string_view header);

// The fields of a header a reader needs: a header longer than any line the
// reader keeps fails as too long, one whose fields cannot be cut with
// DamagedHeader on its line.
HeaderFields fieldsOf(const FoundHeader& header);
// The byte count by LeerBytesCabecera's rule, the one every reader of the
// count follows: the cut field converted by StrToInt (EConvertError when it
// is no number).
std::int32_t byteCountByRule(const HeaderFields& fields);
// The same, empty when the field is no number.
std::optional<std::int32_t> byteCountOf(const HeaderFields& fields);
// A width character as a method 2.0 width: a digit 1 to 5.
std::optional<std::int32_t> widthOf(char widthChar) noexcept;
// The method a header's form tells.
std::optional<Method> methodOfForm(HeaderForm form) noexcept;

// Takes a found header into info: its line and fields, and the status
// Found, or DamagedHeader when the fields cannot be cut (then false).
// A header longer than any line the reader keeps fails as too long.
bool takeHeader(const FoundHeader& header, EnvelopeInfo& info);
// Takes the method field cut from the footer on `line` into info.
void takeFooterMethod(std::string field, std::int64_t line, EnvelopeInfo& info);

// The method a footer's method field names, if it names one.
std::optional<Method> methodNamed(std::string_view field) noexcept;

// The method field of a footer line: the 12 characters before its last 4
// (trailing blanks dropped first).
std::string cutMethod(std::string_view footer);

}  // namespace tarvinel::detail

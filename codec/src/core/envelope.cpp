/*
 * Writes and reads the header and footer lines around the data lines. headerStart builds the
 * shared prefix (start piece, name, separator, byte count, bytes piece); headerLine20 then adds a
 * width and the width piece, and footerLine joins the name and the method name between its own
 * pieces. On the reading side, findHeader scans a LineReader for the header, and cutHeader cuts
 * the name, byte count field, width character and form from it. takeHeader and takeFooterMethod
 * store those fields in an EnvelopeInfo, and methodOf derives the method from them.
 */
#include "envelope.hpp"

#include <algorithm>

namespace tarvinel::detail {
namespace {

// headerStart, headerLine20 and footerLine join these pieces in order. cutByteCountField and
// cutName find fields by searching for asterisks and spaces, so changing a piece changes what a
// written header cuts back to.
constexpr std::string_view kHeaderStart = "*** INICIO *** ";
constexpr std::string_view kFieldSeparator = " *** ";
constexpr std::string_view kBytesPiece = " Bytes *** ";
constexpr std::string_view kWidthPiece = " De Ancho ***";
constexpr std::string_view kFooterStart = "*** FINAL *** ";
constexpr std::string_view kFooterMethodStart = " *** Codificado en ";
constexpr std::string_view kFooterEnd = " ***";

// 0-based indexes of the fixed cut positions.
constexpr std::size_t kByteCountSearchFrom = 14;  // position 15
constexpr std::size_t kNameFrom = 15;             // position 16

// With name "a.txt" and count 10, this gives "*** INICIO *** a.txt *** 10 Bytes *** ". The 40
// reserved characters cover the separator, the count's digits and the bytes piece.
std::string headerStart(std::string_view name, std::int32_t byteCount) {
    std::string line;
    line.reserve(kHeaderStart.size() + name.size() + 40);
    line.append(kHeaderStart).append(name).append(kFieldSeparator);
    line.append(std::to_string(byteCount)).append(kBytesPiece);
    return line;
}

// The header arrives without its trailing blanks, so a method 1.2 header ends in "Bytes ***".
// Adding the space back lets formOf match kBytesPiece, which ends in a space.
std::string normalizedHeader(std::string_view header) {
    std::string text(trimTrailingBlanks(header));
    if (text.ends_with(" Bytes ***")) text += ' ';
    return text;
}

// For "*** INICIO *** a.txt *** 10 Bytes *** ", the search from index 14 finds the asterisk at 21.
// The next space is at 24 and the one after it at 27, so the field is "10". An asterisk inside the
// name would be found first.
std::optional<std::string> cutByteCountField(std::string_view header) {
    const auto asterisk = header.find('*', kByteCountSearchFrom);
    if (asterisk == std::string_view::npos) return std::nullopt;
    const auto space = header.find(' ', asterisk);
    if (space == std::string_view::npos) return std::nullopt;
    const auto end = header.find(' ', space + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(header.substr(space + 1, end - space - 1));
}

// For the same header, the asterisk is at 21, so the length is 21 - 15 - 1 = 5 and the name is
// "a.txt". An asterisk at or before index 15 gives an empty name.
std::optional<std::string> cutName(std::string_view header) {
    const auto asterisk = header.find('*', kNameFrom);
    if (asterisk == std::string_view::npos) return std::nullopt;
    // Positions 16 .. p-2: the character just before the asterisk is dropped.
    const std::size_t length = asterisk > kNameFrom ? asterisk - kNameFrom - 1 : 0;
    return std::string(header.substr(kNameFrom, length));
}

// The width piece is tested first. A header that ends in neither piece has Unknown form, and
// methodOf can then only get a method from the footer.
HeaderForm formOf(std::string_view header) {
    if (header.ends_with(kWidthPiece)) return HeaderForm::V20;
    if (header.ends_with(kBytesPiece)) return HeaderForm::V12;
    return HeaderForm::Unknown;
}

}  // namespace

std::string headerLine12(std::string_view name, std::int32_t byteCount) {
    return headerStart(name, byteCount).append(kLineEnd);
}

std::string headerLine20(std::string_view name, std::int32_t byteCount, int width) {
    return headerStart(name, byteCount).append(std::to_string(width)).append(kWidthPiece).append(kLineEnd);
}

// The width is narrowed to int and used only for method 2.0; the method 1.2 header has no width
// field.
std::string headerLine(Method method, std::string_view name, std::int32_t byteCount, std::size_t width) {
    return method == Method::V20 ? headerLine20(name, byteCount, static_cast<int>(width))
                                 : headerLine12(name, byteCount);
}

std::string footerLine(std::string_view name, Method method) {
    std::string line(kFooterStart);
    line.append(name).append(kFooterMethodStart).append(methodName(method)).append(kFooterEnd).append(kLineEnd);
    return line;
}

bool isHeader(std::string_view line) noexcept { return line.starts_with(kHeaderLiteral); }
bool isFooter(std::string_view line) noexcept { return line.starts_with(kFooterLiteral); }

std::string_view trimTrailingBlanks(std::string_view line) noexcept {
    const auto last = line.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// The reader is left after the header line, so envelope reading can go on from there to the
// footer. The lambda writes the status only when a pointer was given.
std::optional<FoundHeader> findHeader(LineReader& reader, EnvelopeStatus* why) {
    const auto missing = [why](EnvelopeStatus status) -> std::optional<FoundHeader> {
        if (why) *why = status;
        return std::nullopt;
    };
    TextLine line;
    while (reader.next(line)) {
        if (!isHeader(line.text)) continue;
        FoundHeader found{std::string(line.text), line.number, line.truncated()};
        if (reader.textEnded()) return missing(EnvelopeStatus::HeaderOnLastLine);
        return found;
    }
    return missing(EnvelopeStatus::NoHeader);
}

// The line is normalized once, and every field is cut from that same text. For "... 3 De Ancho
// ***", the width piece is 13 characters long, so the character 14 from the end is the digit '3'.
std::optional<HeaderFields> cutHeader(std::string_view header) {
    const std::string text = normalizedHeader(header);
    auto byteCount = cutByteCountField(text);
    auto name = cutName(text);
    if (!byteCount || !name) return std::nullopt;
    HeaderFields fields;
    fields.name = std::move(*name);
    fields.byteCountField = std::move(*byteCount);
    // Position L - 13; a header is at least 14 characters long.
    fields.widthChar = text[text.size() - 14];
    fields.form = formOf(text);
    return fields;
}

// Unlike takeHeader, which records DamagedHeader and returns false, this throws. It is for callers
// that cannot go on without the fields.
HeaderFields fieldsOf(const FoundHeader& header) {
    if (header.truncated) throwLineTooLong(header.number);
    auto fields = cutHeader(header.text);
    if (!fields) throw EDataError(ErrorCode::DamagedHeader, ErrorFields{.line = header.number});
    return std::move(*fields);
}

std::int32_t byteCountByRule(const HeaderFields& fields) { return StrToInt(fields.byteCountField); }

// Only a failed conversion becomes empty; any other exception from StrToInt still propagates.
std::optional<std::int32_t> byteCountOf(const HeaderFields& fields) {
    try {
        return byteCountByRule(fields);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// '3' gives 3. '0', '6' and any non-digit are empty.
std::optional<std::int32_t> widthOf(char widthChar) noexcept {
    if (widthChar < '1' || widthChar > '5') return std::nullopt;
    return widthChar - '0';
}

std::optional<Method> methodOfForm(HeaderForm form) noexcept {
    switch (form) {
        case HeaderForm::V20: return Method::V20;
        case HeaderForm::V12: return Method::V12;
        case HeaderForm::Unknown: break;
    }
    return std::nullopt;
}

// Status must be Found before methodOf runs, since methodOf returns empty for any other status.
// Form must also be set first, because methodOf falls back on it.
bool takeHeader(const FoundHeader& header, EnvelopeInfo& info) {
    if (header.truncated) throwLineTooLong(header.number);
    info.headerLine = header.number;
    auto fields = cutHeader(header.text);
    if (!fields) {
        info.status = EnvelopeStatus::DamagedHeader;
        return false;
    }
    info.status = EnvelopeStatus::Found;
    info.widthChar = fields->widthChar;
    info.width = widthOf(fields->widthChar);
    info.name = std::move(fields->name);
    info.byteCount = byteCountOf(*fields);
    info.byteCountText = std::move(fields->byteCountField);
    info.form = fields->form;
    info.method = methodOf(info);
    return true;
}

// The method is worked out again, so a footer that names a known method now outranks the header's
// form.
void takeFooterMethod(std::string field, std::int64_t line, EnvelopeInfo& info) {
    info.footerMethod = std::move(field);
    info.footerLine = line;
    info.method = methodOf(info);
}

std::optional<Method> methodNamed(std::string_view field) noexcept {
    if (field == kMetodo20) return Method::V20;
    if (field == kMetodo12) return Method::V12;
    return std::nullopt;
}

// The footer text after its final blanks are trimmed; below 16 characters the cut starts at 0, so
// the field may take in the footer's last characters.
std::string cutMethod(std::string_view footer) {
    const std::string_view text = trimTrailingBlanks(footer);
    const std::size_t from = text.size() >= 16 ? text.size() - 16 : 0;
    return std::string(text.substr(from, 12));
}

}  // namespace tarvinel::detail

namespace tarvinel {

// A footer method that names no known method does not block the fallback to the header's form.
std::optional<Method> methodOf(const EnvelopeInfo& info) {
    if (info.status != EnvelopeStatus::Found) return std::nullopt;
    if (info.footerMethod) {
        if (const auto named = detail::methodNamed(*info.footerMethod)) return named;
    }
    return detail::methodOfForm(info.form);
}

// Every status except DamagedHeader, HeaderOnLastLine included, becomes NoEnvelope with no line
// number.
EDataError missingEnvelope(const EnvelopeInfo& info) {
    if (info.status == EnvelopeStatus::DamagedHeader)
        return EDataError(ErrorCode::DamagedHeader, ErrorFields{.line = info.headerLine});
    return EDataError(ErrorCode::NoEnvelope);
}

}  // namespace tarvinel

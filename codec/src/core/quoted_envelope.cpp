/*
 * Finds the envelope of a quoted or indented text: the header behind a run of '>' and blanks, then
 * the footer and checksum line behind that exact prefix. Lenient readEnvelope first makes a
 * separate pass for the header strict decoding would take and, when there is one, accepts only
 * that line.
 */
#include "quoted_envelope.hpp"

#include "checksum_line.hpp"
#include "envelope.hpp"
#include "input_pass.hpp"
#include "progress_reporter.hpp"

namespace tarvinel::detail {

std::string_view trimLeadingBlanks(std::string_view line) noexcept {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

std::optional<QuotedHeader> findQuotedHeader(LineReader& reader, std::int64_t takenLine) {
    TextLine line;
    while (reader.next(line)) {
        // With a taken line, every other line is passed over, header or not.
        if (takenLine != 0 && line.number != takenLine) continue;
        const auto start = line.text.find_first_not_of("> \t");
        if (start == std::string_view::npos || !isHeader(line.text.substr(start))) continue;
        QuotedHeader found{{std::string(line.text.substr(start)), line.number, line.truncated()},
                           std::string(line.text.substr(0, start))};
        // A header on the text's last line has no data after it, so it does not count.
        if (reader.textEnded()) return std::nullopt;
        return found;
    }
    return std::nullopt;
}

std::int64_t strictHeaderLine(const ByteInput& input, ProgressReporter& cancellation) {
    InputPass file(input, &cancellation);
    LineReader reader(file);
    const auto found = findHeader(reader);
    // A header cut short or whose fields do not cut gives 0, leaving lenient decoding free to take
    // any header.
    return found && !found->truncated && cutHeader(found->text) ? found->number : 0;
}

std::string_view unquoted(std::string_view line, std::string_view quotePrefix) noexcept {
    if (line.starts_with(quotePrefix)) line.remove_prefix(quotePrefix.size());
    return line;
}

EnvelopeInfo readQuotedEnvelope(const ByteInput& input, ProgressReporter& cancellation, std::int64_t takenLine) {
    InputPass file(input, &cancellation);
    LineReader reader(file);
    EnvelopeInfo info;
    const auto header = findQuotedHeader(reader, takenLine);
    if (!header) return info;
    if (!takeHeader(*header, info)) return info;

    TextLine line;
    while (reader.next(line)) {
        const std::string_view text = trimLeadingBlanks(unquoted(line.text, header->quotePrefix));
        // A footer joined to the last data line still ends the data there.
        const auto at = text.find(kFooterLiteral);
        if (at == std::string_view::npos) continue;
        // A cut-short footer line throws rather than give a method read from part of it.
        if (line.truncated()) throwLineTooLong(line.number);
        takeFooterMethod(cutMethod(text.substr(at)), line.number, info);
        TextLine next;
        // Only the very next line is tested, behind the same prefix and blanks.
        info.hasChecksum =
            reader.next(next) && isChecksumLine(trimLeadingBlanks(unquoted(next.text, header->quotePrefix)));
        break;
    }
    return info;
}

}  // namespace tarvinel::detail

namespace tarvinel {

EnvelopeInfo readEnvelope(const ByteInput& input, DecodeMode mode, ProgressSink* progress) {
    // Strict mode needs no quoted search: the strict reader handles it alone.
    if (mode == DecodeMode::Strict) return readEnvelope(input, progress);
    detail::ProgressReporter cancellation(progress);
    // Before this reading starts: a descriptor's readers share its position.
    const std::int64_t takenLine = detail::strictHeaderLine(input, cancellation);
    return detail::readQuotedEnvelope(input, cancellation, takenLine);
}

}  // namespace tarvinel

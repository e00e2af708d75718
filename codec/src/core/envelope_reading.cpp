// The envelope as a reader of a whole text sees it: header, then footer
// and the checksum line after it. Kept apart from the cutting rules
// (envelope.cpp), which the footer search and the checksum line build on.
#include "checksum_line.hpp"
#include "envelope.hpp"
#include "footer_search.hpp"
#include "input_pass.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"

namespace tarvinel {

namespace {

enum class Reach { HeaderOnly, WithFooter };

EnvelopeInfo readUpTo(const ByteInput& input, ProgressSink* progress, Reach reach) {
    detail::ProgressReporter cancellation(progress);
    detail::InputPass file(input, &cancellation);
    detail::LineReader reader(file);
    EnvelopeInfo info;
    const auto header = detail::findHeader(reader, &info.status);
    if (!header) return info;
    if (!detail::takeHeader(*header, info) || reach == Reach::HeaderOnly) return info;

    if (const auto footer = detail::findFooter(reader)) {
        if (footer->truncated) detail::throwLineTooLong(footer->number);
        detail::takeFooterMethod(detail::cutMethod(footer->text), footer->number, info);
        detail::TextLine next;
        info.hasChecksum = reader.next(next) && detail::isChecksumLine(next.text);
    }
    return info;
}

}  // namespace

EnvelopeInfo readEnvelope(const ByteInput& input, ProgressSink* progress) {
    return readUpTo(input, progress, Reach::WithFooter);
}

EnvelopeInfo readHeader(const ByteInput& input, ProgressSink* progress) {
    return readUpTo(input, progress, Reach::HeaderOnly);
}

}  // namespace tarvinel

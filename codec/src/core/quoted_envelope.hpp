// The envelope as lenient decoding looks for it: a text quoted in a reply
// ("> " before every line) or indented still has its header, footer and
// checksum line, behind the same quote marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "envelope.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// text is the header line without its quote prefix.
struct QuotedHeader : FoundHeader {
    std::string quotePrefix;  // '>' and blanks before "*** INICIO ***"
};

// The first line that is "*** INICIO ***" after a run of '>', spaces and
// tabs; it counts only when the text goes on after it. Reads up to and
// including it. With `takenLine` (see strictHeaderLine) only that line
// counts.
std::optional<QuotedHeader> findQuotedHeader(LineReader& reader, std::int64_t takenLine = 0);

// The line of the header strict decoding takes, when its fields can be cut
// and the text goes on after it; 0 when there is none. Lenient decoding
// takes that header too, however many quoted or indented ones come before
// it, so that a text both decoders accept gives the same bytes. Reads the
// text from its start, up to that header (to its end when there is none).
std::int64_t strictHeaderLine(const ByteInput& input, ProgressReporter& cancellation);

// `line` without the quote prefix when it starts with it. Data lines can
// start with '>' themselves: only the header's exact prefix is dropped.
std::string_view unquoted(std::string_view line, std::string_view quotePrefix) noexcept;

// The line without its leading spaces and tabs.
std::string_view trimLeadingBlanks(std::string_view line) noexcept;

// readEnvelope for lenient decoding: header, footer and checksum line found
// behind quote marks or leading blanks; takenLine as strictHeaderLine gave it.
EnvelopeInfo readQuotedEnvelope(const ByteInput& input, ProgressReporter& cancellation, std::int64_t takenLine);

}  // namespace tarvinel::detail

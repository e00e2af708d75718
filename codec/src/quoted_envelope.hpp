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
#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

// text is the header line without its quote prefix.
struct QuotedHeader : FoundHeader {
    std::string quotePrefix;   // '>' and blanks before "*** INICIO ***"
};

// The first line that is "*** INICIO ***" after a run of '>', spaces and
// tabs; it counts only when the text goes on after it. Reads up to and
// including it.
std::optional<QuotedHeader> findQuotedHeader(LineReader& reader);

// `line` without the quote prefix when it starts with it. Data lines can
// start with '>' themselves: only the header's exact prefix is dropped.
std::string_view unquoted(std::string_view line, std::string_view quotePrefix) noexcept;

// The line without its leading spaces and tabs.
std::string_view trimLeadingBlanks(std::string_view line) noexcept;

// readEnvelope for lenient decoding: header, footer and checksum line found
// behind quote marks or leading blanks.
EnvelopeInfo readQuotedEnvelope(const Source& input, ProgressSink* progress);

}  // namespace tarvinel::detail

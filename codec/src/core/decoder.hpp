// The decoder: one reading of a text decoded by a settled layout, and the
// entry that settles the layout and decodes again by the footer's method
// when the text asks for it. Its read block is adjustable, so that tests
// can put block boundaries anywhere in a small text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "checksum_line.hpp"
#include "decode_layout.hpp"
#include "footer_search.hpp"
#include "input_pass.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"
#include "quoted_envelope.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// alwaysHash: hash the decoded bytes even when the text's end shows no
// checksum line.
DecodeResult decodeInBlocks(const ByteInput& input, ByteOutput& output, const DecodeOptions& options,
                            ProgressSink* progress, std::size_t readBlock, bool alwaysHash = false);

// A strict decode by the method, width and count `options` gives, with the
// method taken as a guess the footer must confirm, as the header form's
// method is: a footer naming the other method ends it with
// FooterNamesOtherMethod, nothing written. No decode by the footer's method
// follows.
DecodeResult decodeConfirmingMethod(const ByteInput& input, ByteOutput& output, const DecodeOptions& options,
                                    std::size_t readBlock);

// The text opened for one decode and read up to and including its header
// (strict decoding: at a line's start; lenient: the line lenientTakes
// names, see strictHeaderLine, or the first quoted or indented one).
class Reading {
public:
    Reading(const ByteInput& input, DecodeMode mode, std::int64_t lenientTakes, std::size_t readBlock, bool alwaysHash,
            ProgressReporter& progress);
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // Null when the text has no envelope.
    const QuotedHeader* header() const noexcept { return header_ ? &*header_ : nullptr; }
    LineReader& reader() noexcept { return reader_; }
    ChecksumCheck& checksum() noexcept { return checksum_; }
    // The footer a strict decode met before it ended.
    std::optional<FoundFooter>& footerSeen() noexcept { return footerSeen_; }

    // The method the footer names, once a fault has ended the decode: the
    // footer it met, or the first after the line it stopped at (the rest
    // of the text is read for it). Empty when there is none, or it names
    // neither method.
    std::optional<Method> footerMethodAfterFault();

    // The same text opened anew and read up to its header, for a decode
    // that reads it once more; this one is done with (a descriptor's
    // readers share its position).
    std::unique_ptr<Reading> anew() const;

private:
    const ByteInput& input_;
    DecodeMode mode_;
    std::int64_t lenientTakes_;
    std::size_t readBlock_;
    bool alwaysHash_;
    ProgressReporter& progress_;
    InputPass in_;
    ChecksumCheck checksum_;
    LineReader reader_;
    std::optional<QuotedHeader> header_;
    std::optional<FoundFooter> footerSeen_;
};

// Decodes the text `reading` stands in (it has a header) by `layout`, up to
// committing the output. options: the mode and where findings go.
DecodeResult decodeReading(Reading& reading, const ByteInput& input, ByteOutput& output, const Layout& layout,
                           const DecodeOptions& options, ProgressReporter& progress, std::size_t readBlock);

}  // namespace tarvinel::detail

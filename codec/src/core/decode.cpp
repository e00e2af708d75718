// The one path every decode takes: the layout settled from the caller's
// options and the text's envelope, a decode again by the footer's method
// when the text refuses the header form's, and the caller's choice weighed
// against the envelope when the text refuses it.
#include <optional>

#include "decode_layout.hpp"
#include "decoder.hpp"
#include "envelope.hpp"
#include "quoted_envelope.hpp"

namespace tarvinel::detail {
namespace {

// The faults a text gives a decode by a layout it was not encoded with.
bool refusesTheLayout(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::WrongLineLength:
        case ErrorCode::BadCharacter:
        case ErrorCode::TooManyLines:
        case ErrorCode::EndsEarly:
        case ErrorCode::PadBytes:
        case ErrorCode::FooterNamesOtherMethod:
        case ErrorCode::InvalidWidth:
        case ErrorCode::DamagedText: return true;
        default: return false;
    }
}

// After a fault of the layout: HeaderMismatch when the envelope names
// another method than the caller's, or a method 2.0 header another width.
void refuseIfTheEnvelopeDisagrees(Reading& reading, const DecodeOptions& options) {
    const QuotedHeader* header = reading.header();
    if (header == nullptr || header->truncated || !options.method) return;
    const auto fields = cutHeader(header->text);
    if (!fields) return;
    const std::optional<Method> footer = reading.footerMethodAfterFault();
    const std::optional<Method> named = footer ? footer : methodOfForm(fields->form);
    if (!named) return;
    const bool widthNamed = *named == Method::V20 && fields->form == HeaderForm::V20;
    const std::int32_t width = widthNamed ? widthOf(fields->widthChar).value_or(0) : 0;
    const Method chosen = *options.method;
    const std::int32_t chosenWidth = chosen == Method::V20 ? options.width.value_or(width) : 0;
    if (*named == chosen && (width == 0 || width == chosenWidth)) return;
    throw EDataError(ErrorCode::HeaderMismatch,
                     ErrorFields{.method = named, .width = width, .chosenMethod = chosen, .chosenWidth = chosenWidth});
}

// The footer's method where it must be known before the data: the quoted
// footer a lenient decode goes by.
std::optional<Method> quotedFooterMethod(const ByteInput& input, ProgressReporter& progress, std::int64_t takenLine) {
    const EnvelopeInfo envelope = readQuotedEnvelope(input, progress, takenLine);
    if (!envelope.footerMethod) return std::nullopt;
    return methodNamed(*envelope.footerMethod);
}

// The footer's method for a strict decode whose header's form tells none:
// the reading goes on to the footer, and the decode reads the text anew.
std::optional<Method> footerMethodFor(Reading& reading) {
    const auto footer = findFooter(reading.reader());
    if (!footer) return std::nullopt;
    if (footer->truncated) throwLineTooLong(footer->number);
    return methodNamed(cutMethod(footer->text));
}

}  // namespace

DecodeResult decodeInBlocks(const ByteInput& input, ByteOutput& output, const DecodeOptions& options,
                            ProgressSink* sink, std::size_t readBlock, bool alwaysHash) {
    ProgressReporter progress(sink);
    LayoutChoice choice(options, progress);
    const bool lenient = options.mode == DecodeMode::Lenient;
    // Before the run's own reading starts: a descriptor's readers share
    // its position.
    const std::int64_t lenientTakes = lenient ? strictHeaderLine(input, progress) : 0;
    if (lenient && !options.method) choice.takeFooterMethod(quotedFooterMethod(input, progress, lenientTakes));
    std::optional<Layout> layout;
    for (;;) {
        Reading reading(input, options.mode, lenientTakes, readBlock, alwaysHash, progress);
        try {
            if (!layout) layout = choice.settle(reading.header());
            if (!layout) {
                choice.takeFooterMethod(footerMethodFor(reading));
                continue;
            }
            return decodeReading(reading, input, output, *layout, options, progress, readBlock);
        } catch (const EDataError& fault) {
            if (layout && layout->confirmMethod) {
                // Nothing has gone out (see heldBackFrom): the text is
                // decoded again when its footer names the other method.
                const std::optional<Method> named = reading.footerMethodAfterFault();
                if (!named || *named == layout->method) throw;
                layout = choice.byFooter(*named, *layout);
                continue;
            }
            if (options.reportHeaderMismatch && options.mode == DecodeMode::Strict && refusesTheLayout(fault.code()))
                refuseIfTheEnvelopeDisagrees(reading, options);
            throw;
        }
    }
}

DecodeResult decodeConfirmingMethod(const ByteInput& input, ByteOutput& output, const DecodeOptions& options,
                                    std::size_t readBlock) {
    ProgressReporter progress(nullptr);
    LayoutChoice choice(options, progress);
    Reading reading(input, DecodeMode::Strict, 0, readBlock, false, progress);
    std::optional<Layout> layout = choice.settle(reading.header());
    layout->confirmMethod = true;
    return decodeReading(reading, input, output, *layout, options, progress, readBlock);
}

}  // namespace tarvinel::detail

namespace tarvinel {

DecodeResult decode(const ByteInput& input, ByteOutput& output, const DecodeOptions& options, ProgressSink* progress) {
    return detail::decodeInBlocks(input, output, options, progress, detail::LineReader::kBlockSize);
}

}  // namespace tarvinel

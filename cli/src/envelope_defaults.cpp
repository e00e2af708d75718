/*
 * Turns the raw fields of a text's envelope into the values decode and info fall back on, and
 * turns a failed envelope search into the codec's own error.
 */
#include "envelope_defaults.hpp"

#include "cli_common.hpp"

namespace tarvinel::cli {

std::optional<std::int32_t> headerWidth(const EnvelopeInfo& envelope) {
    // Any character outside the digits for kMinWidth to kMaxWidth gives no width, rather than a
    // number the method cannot use.
    if (envelope.widthChar < '0' + kMinWidth || envelope.widthChar > '0' + kMaxWidth) return std::nullopt;
    return envelope.widthChar - '0';
}

std::optional<std::int32_t> headerByteCount(const EnvelopeInfo& envelope) {
    try {
        return StrToInt(envelope.byteCountField);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

void raiseMissingEnvelope(const EnvelopeInfo& envelope) {
    if (envelope.status == EnvelopeStatus::DamagedHeader)
        throw EDataError(ErrorCode::DamagedHeader, "Damaged header", envelope.headerLine);
    throw EDataError(ErrorCode::NoEnvelope, "No envelope found");
}

}  // namespace tarvinel::cli

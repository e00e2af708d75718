#include "envelope_defaults.hpp"

#include "cli_common.hpp"

namespace tarvinel::cli {

std::optional<std::int32_t> headerWidth(const EnvelopeInfo& envelope) {
    if (envelope.widthChar < '1' || envelope.widthChar > '5') return std::nullopt;
    return envelope.widthChar - '0';
}

std::optional<std::int32_t> headerByteCount(const EnvelopeInfo& envelope) {
    try {
        return StrToInt(envelope.byteCountField);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

void raiseMissingEnvelope(const Source& input) {
    // A header whose count cannot be cut is reported as damaged; the strict
    // decoder names every other way of having no envelope.
    LeerBytesCabecera(input);
    DiscardedOutput nowhere;
    decodeFile(input, nowhere.destination(), DecodeOptions{});
    throw EDataError("No envelope found");
}

}  // namespace tarvinel::cli

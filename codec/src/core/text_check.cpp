// The verdict on a text that is only checked: a strict decode to nowhere,
// and for a text it refuses, what the checksum line says of the bytes a
// lenient decode still recovers (they may be the very bytes encoded).
#include "null_output.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

ChecksumStatus recoveredChecksum(const ByteInput& input) {
    DecodeOptions lenient;
    lenient.mode = DecodeMode::Lenient;
    try {
        detail::NullOutput nowhere;
        return decode(input, nowhere, lenient).checksum;
    } catch (const Error&) {
        return ChecksumStatus::Mismatch;
    }
}

}  // namespace

TextCheck checkText(const ByteInput& input, ProgressSink* progress) {
    try {
        detail::NullOutput nowhere;
        return TextCheck{std::nullopt, decode(input, nowhere, DecodeOptions{}, progress).checksum};
    } catch (const Error& fault) {
        if (fault.code() == ErrorCode::Cancelled) throw;
        TextCheck check{fault, ChecksumStatus::None};
        if (fault.code() == ErrorCode::ChecksumMismatch)
            check.checksum = ChecksumStatus::Mismatch;
        else if (readEnvelope(input, progress).hasChecksum)
            check.checksum = recoveredChecksum(input);
        return check;
    }
}

}  // namespace tarvinel

// The verdict on a text that is only checked: a strict decode to nowhere,
// and for a text it refuses, what the checksum line says of the bytes a
// lenient decode still recovers (they may be the very bytes encoded).
#include "null_output.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

ChecksumStatus recoveredChecksum(const Source& input) {
    DecodeOptions lenient;
    lenient.mode = DecodeMode::Lenient;
    try {
        const detail::NullOutput nowhere;
        return decodeFile(input, nowhere.destination(), lenient).checksum;
    } catch (const Error&) {
        return ChecksumStatus::Mismatch;
    }
}

}  // namespace

TextCheck checkText(const Source& input, ProgressSink* progress) {
    try {
        const detail::NullOutput nowhere;
        return TextCheck{std::nullopt, decodeFile(input, nowhere.destination(), DecodeOptions{}, progress).checksum};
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

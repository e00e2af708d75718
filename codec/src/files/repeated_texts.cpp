// The texts one run of several has dealt with, as a later text is told by.
#include <algorithm>

#include "tarvinel/codec.hpp"

namespace tarvinel {

RepeatedTexts::RepeatedTexts(DecodeOptions options) : options_(std::move(options)) {}

RepeatedTexts::Verdict RepeatedTexts::classify(const std::string& headerName, const Source& text,
                                               ProgressSink* progress) {
    const auto earlier =
        std::find_if(texts_.begin(), texts_.end(), [&](const Earlier& e) { return e.headerName == headerName; });
    if (earlier == texts_.end()) {
        texts_.push_back({headerName, text, std::nullopt});
        return {Kind::New, texts_.size() - 1};
    }
    const auto index = static_cast<std::size_t>(earlier - texts_.begin());
    return {sameBytes(*earlier, text, progress) ? Kind::Repeat : Kind::NameTaken, index};
}

// Each text is decoded for its digest only when a later one shares its
// name: most never are.
bool RepeatedTexts::sameBytes(Earlier& earlier, const Source& text, ProgressSink* progress) const {
    try {
        if (!earlier.digest) earlier.digest = decodedDigest(earlier.text, options_, progress);
        return decodedDigest(text, options_, progress) == *earlier.digest;
    } catch (const Error& error) {
        if (error.code() == ErrorCode::Cancelled) throw;
        return false;  // a text that does not decode repeats nothing
    }
}

}  // namespace tarvinel

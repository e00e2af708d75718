// The texts one run of several has dealt with, as a later text is told by.
#include <algorithm>

#include "tarvinel/core.hpp"

namespace tarvinel {

RepeatedTexts::Verdict RepeatedTexts::classify(const std::string& headerName, DigestOf digestOf,
                                               ProgressSink* progress) {
    const auto earlier =
        std::find_if(texts_.begin(), texts_.end(), [&](const Earlier& e) { return e.headerName == headerName; });
    if (earlier == texts_.end()) {
        texts_.push_back({headerName, std::move(digestOf), std::nullopt});
        return {Kind::New, texts_.size() - 1};
    }
    const auto index = static_cast<std::size_t>(earlier - texts_.begin());
    return {sameBytes(*earlier, digestOf, progress) ? Kind::Repeat : Kind::NameTaken, index};
}

// Each text is decoded for its digest only when a later one shares its
// name: most never are.
bool RepeatedTexts::sameBytes(Earlier& earlier, const DigestOf& later, ProgressSink* progress) {
    try {
        if (!earlier.digest) earlier.digest = earlier.digestOf(progress);
        return later(progress) == *earlier.digest;
    } catch (const Error& error) {
        if (error.code() == ErrorCode::Cancelled) throw;
        return false;  // a text that does not decode repeats nothing
    }
}

}  // namespace tarvinel

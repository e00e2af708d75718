#include "later_texts.hpp"

#include <algorithm>
#include <cerrno>

namespace tarvinel::page {

void LaterTexts::find(const ByteInput& input, TextPosition from, ProgressSink* progress) {
    places_.clear();
    earlier_.clear();
    if (const std::optional<TextPlace> first = findText(input, {}, DecodeMode::Strict, progress))
        earlier_.push_back({readHeader(TextAt(input, {first->header}), progress).name, first->header, std::nullopt});
    while (const std::optional<TextPlace> place = findText(input, from, DecodeMode::Strict, progress)) {
        places_.push_back(place->header);
        from = place->afterHeader;
    }
}

// A text is decoded for its digest only when a later one shares its name:
// most never are. One that does not decode repeats nothing.
LaterText::Kind LaterTexts::compared(const ByteInput& input, const std::string& name, TextPosition at,
                                     ProgressSink* progress) {
    const auto earlier =
        std::find_if(earlier_.begin(), earlier_.end(), [&](const Earlier& e) { return e.name == name; });
    if (earlier == earlier_.end()) {
        earlier_.push_back({name, at, std::nullopt});
        return LaterText::Kind::Written;
    }
    try {
        if (!earlier->digest) earlier->digest = decodedDigest(TextAt(input, {earlier->at}), {}, progress);
        if (decodedDigest(TextAt(input, {at}), {}, progress) == *earlier->digest) return LaterText::Kind::Repeat;
    } catch (const Error& error) {
        if (error.code() == ErrorCode::Cancelled) throw;
    }
    return LaterText::Kind::NameTaken;
}

LaterText LaterTexts::decode(const ByteInput& input, std::size_t index, ByteOutput& output, ProgressSink* progress) {
    LaterText outcome;
    const TextPosition at = places_.at(index);
    outcome.line = at.line;
    const TextAt text(input, {at});
    try {
        outcome.name = readHeader(text, progress).name;
        const std::optional<std::string> name = outputNameFromHeader(outcome.name);
        if (!name) throw EInOutError(ErrorCode::InvalidFilename, visibleText(outcome.name), ENOENT);
        outcome.output = *name;
        outcome.kind = compared(input, outcome.name, at, progress);
        if (outcome.kind != LaterText::Kind::Written) return outcome;
        outcome.bytes = tarvinel::decode(text, output, DecodeOptions{}, progress).bytesWritten;
    } catch (const Error& error) {
        if (error.code() == ErrorCode::Cancelled) throw;
        outcome.kind = LaterText::Kind::Failed;
        outcome.error = error;
    }
    return outcome;
}

}  // namespace tarvinel::page

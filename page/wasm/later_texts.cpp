/*
 * Finds the header of every later text once and keeps their positions, then decodes any one of
 * them on request. `find` must come first: it fills `places_`, which `decode` indexes, and resets
 * `earlier_` with the input's first text, against which each decoded text is classified by name
 * and digest. Both calls set `input_`, which the closures from `digestAt` read when they run.
 */
#include "later_texts.hpp"

#include <cerrno>

namespace tarvinel::page {

// The input is the worker's, opened again by each call: an earlier text is
// read, when a later one shares its name, from the call that needs it.
RepeatedTexts::DigestOf LaterTexts::digestAt(TextPosition at) {
    // The lambda copies `at` but reads `*input_` only when called, so it must run during the call
    // that set `input_`.
    return [this, at](ProgressSink* progress) { return decodedDigest(TextAt(*input_, {at}), {}, progress); };
}

void LaterTexts::find(const ByteInput& input, TextPosition from, ProgressSink* progress) {
    input_ = &input;
    // Both lists are reset so that a second `find` keeps nothing from an earlier input.
    places_.clear();
    earlier_ = RepeatedTexts();
    // A search from the default position finds the first text, so only its name and digest start
    // `earlier_`.
    if (const std::optional<TextPlace> first = findText(input, {}, DecodeMode::Strict, progress))
        earlier_.classify(readHeader(TextAt(input, {first->header}), progress).name, digestAt(first->header));
    while (const std::optional<TextPlace> place = findText(input, from, DecodeMode::Strict, progress)) {
        places_.push_back(place->header);
        // Searching on from the end of each header keeps any header from being found twice; the
        // loop stops when `findText` finds nothing more.
        from = place->afterHeader;
    }
}

LaterText LaterTexts::decode(const ByteInput& input, std::size_t index, ByteOutput& output, ProgressSink* progress) {
    input_ = &input;
    LaterText outcome;
    // `at` checks the index and throws before the try block.
    const TextPosition at = places_.at(index);
    outcome.line = at.line;
    const TextAt text(input, {at});
    try {
        outcome.name = readHeader(text, progress).name;
        const std::optional<std::string> name = outputNameFromHeader(outcome.name);
        if (!name) throw EInOutError(ErrorCode::InvalidFilename, visibleText(outcome.name), ENOENT);
        outcome.output = *name;
        const RepeatedTexts::Kind kind = earlier_.classify(outcome.name, digestAt(at), progress).kind;
        // A text that is not new returns here, before anything is written to `output`.
        if (kind != RepeatedTexts::Kind::New) {
            outcome.kind = kind == RepeatedTexts::Kind::Repeat ? LaterText::Kind::Repeat : LaterText::Kind::NameTaken;
            return outcome;
        }
        outcome.bytes = tarvinel::decode(text, output, DecodeOptions{}, progress).bytesWritten;
        outcome.kind = LaterText::Kind::Written;
    } catch (const Error& error) {
        // Cancellation escapes so that the whole run stops instead of counting as one failed text.
        if (error.code() == ErrorCode::Cancelled) throw;
        outcome.kind = LaterText::Kind::Failed;
        outcome.error = error;
    }
    return outcome;
}

}  // namespace tarvinel::page

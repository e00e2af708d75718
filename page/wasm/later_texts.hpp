// The texts after the first one of the page's input (a saved mail, a
// thread of replies), each decoded in turn as the window decodes them: under
// the name its header gives, made harmless; one that repeats an earlier text
// (its name and bytes) skipped, one under an earlier name with other bytes
// not offered in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvinel/core.hpp"

namespace tarvinel::page {

struct LaterText {
    enum class Kind { Written, Repeat, NameTaken, Failed };
    Kind kind = Kind::Failed;
    std::int64_t line = 0;  // of its header
    std::string name;       // the header's name, raw
    std::string output;     // the name it is offered under
    std::int64_t bytes = 0;
    std::optional<Error> error;  // of Failed
};

class LaterTexts {
public:
    // Finds the texts of `input` after `from`, where the decode of its first
    // stopped reading, and notes that first text's name.
    void find(const ByteInput& input, TextPosition from, ProgressSink* progress);
    std::size_t count() const noexcept { return places_.size(); }

    // Decodes the later text `index` of the same input into `output`.
    // Cancellation is thrown; any other fault is the outcome's.
    LaterText decode(const ByteInput& input, std::size_t index, ByteOutput& output, ProgressSink* progress);

private:
    // The digest of the text at `at` of the input of the call under way.
    RepeatedTexts::DigestOf digestAt(TextPosition at);

    const ByteInput* input_ = nullptr;  // the input of the call under way
    std::vector<TextPosition> places_;
    RepeatedTexts earlier_;
};

}  // namespace tarvinel::page

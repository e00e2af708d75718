#pragma once

#include "CodecRun.hpp"

#include <tarvinel/codec.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvinel::window {

// Where each text after the first one of an input starts: a saved mail or
// a thread of replies holds several. `from`: where the decode of the first
// stopped reading. Reads the rest of the input once; `progress` is asked
// only whether to stop.
std::vector<TextPosition> textsAfter(const Source& input, TextPosition from, ProgressSink& progress);

// The texts after the first of an input, as its run found them: where each
// starts, in the input or, for a mail, in its decoded copy, which they are
// then read from.
struct LaterTexts {
    std::vector<TextPosition> positions;
    std::shared_ptr<const DecodedMail> mail;
};

// What became of one of the later texts.
struct LaterTextOutcome {
    enum class Kind {
        Written,    // to `name` in the folder
        Repeat,     // the same name and bytes as a text before it: skipped
        NameTaken,  // an earlier text of the input went to `name`, with
                    // other bytes: not written over it
        Failed,     // `error` says why; nothing was written for it
    };
    Kind kind = Kind::Failed;
    std::int64_t line = 0;  // of its header
    // Of its header, when the input was read as a mail: its line in the
    // decoded copy says nothing to the user.
    std::optional<MailPlace> mailPlace;
    std::string name;        // the file it went to, or would have
    std::int64_t bytes = 0;  // written, for Written
    std::exception_ptr error;
};

// The texts after the first of run.input, each decoded under the name its
// header gives (made harmless) into the folder of run.output, where the
// first went; nothing is replaced. The first text's header is compared too,
// so that a reply quoting it is skipped. Each text is a run of its own: one
// that fails is told and the others go on. A cancel ends them all.
std::vector<LaterTextOutcome> decodeLaterTexts(const CodecRun& run, const LaterTexts& texts, ProgressSink& progress);

}  // namespace tarvinel::window

// The module's entry points for the page's worker, in C: each run or
// reading answers whether it succeeded, and what it found or why it failed
// is asked for after, as UTF-8 text that is safe to show. Every text from a
// file (its name, a header's name) is escaped here, before JavaScript sees
// it, so that the page has nothing of a stranger's to escape itself.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "js_bytes.hpp"
#include "later_texts.hpp"
#include "tarvinel/core.hpp"
#include "tarvinel/recovery_messages.hpp"
#include "tarvinel/run_status.hpp"
#include "tarvinel/spanish_messages.hpp"
#include "tarvinel/window_messages.hpp"

namespace tarvinel::page {
namespace {

// The last run's fault, in the codec's own terms.
struct Failure {
    ErrorCode code = ErrorCode::DamagedText;
    ErrorFields fields;
    int systemError = 0;
    bool outOfMemory = false;
};
std::optional<Failure> lastFailure;

// What the last reading or run found, field by field (see tv_result).
EnvelopeInfo lastEnvelope;
DecodeResult lastDecode;

// The texts after the first one the last decode read, and what became of
// the last of them decoded.
LaterTexts laterTexts;
LaterText lastLater;
std::vector<std::string> laterWritten;
std::int64_t laterNotWritten = 0;

// What the last recovery worked around, in the codec's terms.
std::vector<Finding> lastFindings;

// The one text handed to JavaScript at a time: it copies it at once.
const char* answer(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

std::optional<Method> methodFrom(int code) {
    if (code == 0) return Method::V20;
    if (code == 1) return Method::V12;
    return std::nullopt;
}

int methodCode(Method method) { return method == Method::V12 ? 1 : 0; }

template <class Run>
int guarded(Run run) {
    lastFailure.reset();
    try {
        run();
        return 1;
    } catch (const Error& error) {
        lastFailure = Failure{error.code(), error.fields(), error.systemError()};
    } catch (const std::bad_alloc&) {
        // A browser's memory for the page is smaller than a machine's.
        lastFailure = Failure{.outOfMemory = true};
    }
    return 0;
}

// The method box after a reading: a text without its footer does not say
// for sure, and the page shows it as the window does.
std::string shownMethod(const EnvelopeInfo& info) {
    if (!info.footerMethod) return std::string(kMetodoDesconocido);
    const std::optional<Method> method = methodOf(info);
    return method ? std::string(methodName(*method)) : std::string(kMetodoDesconocido);
}

// Faults of the text itself, which a recovery may read past. A text that
// refused the method or width the user chose is not damaged: the message
// says what to choose.
bool recoverable(const Failure& failure) {
    return !failure.outOfMemory && topicOf(failure.code) == ErrorTopic::Text &&
           failure.code != ErrorCode::HeaderMismatch && failure.code != ErrorCode::NoEnvelope;
}

std::string laterTextMessage(const LaterText& text) {
    const std::string place = messages::textLinePlace(text.line);
    switch (text.kind) {
        case LaterText::Kind::Repeat: return messages::laterTextRepeatMessage(place, text.output);
        case LaterText::Kind::NameTaken: return messages::laterTextNameTakenMessage(place, text.output);
        case LaterText::Kind::Failed: {
            const Error& e = *text.error;
            return messages::laterTextFailedMessage(
                place, messages::spanishMessage(e.code(), e.fields(), visibleText(text.name), e.systemError()));
        }
        case LaterText::Kind::Written: break;
    }
    return "";
}

// The decode the form asks for: its method (-1: the text's own) and width
// (0: the text's own).
DecodeOptions formDecodeOptions(int method, int width) {
    DecodeOptions options;
    options.method = methodFrom(method);
    if (width > 0) options.width = width;
    return options;
}

// Decodes the worker's input into the worker's output; whether it did.
int decodeWorkerInput(const DecodeOptions& options) {
    return guarded([&] {
        JsInput input("");
        JsOutput output;
        JsProgress progress;
        lastDecode = decode(input, output, options, &progress);
    });
}

}  // namespace
}  // namespace tarvinel::page

using namespace tarvinel;
using namespace tarvinel::page;

extern "C" {

// Encodes the worker's input, whose file is called `inputName`, by method
// (0: 2.0, 1: 1.2) and width.
EMSCRIPTEN_KEEPALIVE int tv_encode(const char* inputName, int method, int width) {
    return guarded([&] {
        JsInput input(inputName);
        JsOutput output;
        JsProgress progress;
        EncodeOptions options;
        options.method = methodFrom(method).value_or(Method::V20);
        options.width = width;
        options.name = headerNameFor(inputName);
        encode(input, output, options, &progress);
    });
}

// Decodes the worker's input by the method and width the form holds
// (method -1 or width 0: the text's own), strictly, saying so when the
// text's header names others.
EMSCRIPTEN_KEEPALIVE int tv_decode(int method, int width) {
    DecodeOptions options = formDecodeOptions(method, width);
    options.reportHeaderMismatch = true;
    return decodeWorkerInput(options);
}

// Reads the worker's input's header and footer, for the form.
EMSCRIPTEN_KEEPALIVE int tv_read_envelope() {
    return guarded([] {
        JsInput input("");
        lastEnvelope = readEnvelope(input);
        if (lastEnvelope.status != EnvelopeStatus::Found) throw missingEnvelope(lastEnvelope);
    });
}

// What the last reading or decode found:
//   0 the header's name, escaped       1 the name an output may take ("" none)
//   2 the method box's text            3 the header's width ("" none)
//   4 the decoded bytes' count         5 the checksum line: "", "ok"
//   6 whether the text has a footer    7 the decode's method, 0 or 1
EMSCRIPTEN_KEEPALIVE const char* tv_result(int field) {
    switch (field) {
        case 0: return answer(visibleText(lastEnvelope.name));
        case 1: return answer(outputNameFromHeader(lastEnvelope.name).value_or(""));
        case 2: return answer(shownMethod(lastEnvelope));
        case 3: return answer(lastEnvelope.width ? std::to_string(*lastEnvelope.width) : "");
        case 4: return answer(std::to_string(lastDecode.bytesWritten));
        case 5: return answer(lastDecode.checksum == ChecksumStatus::Ok ? "ok" : "");
        case 6: return answer(lastEnvelope.footerMethod ? "1" : "");
        case 7: return answer(std::to_string(methodCode(lastDecode.method)));
        default: return answer("");
    }
}

// The last failure in the window's Spanish, naming the file as `shownName`.
EMSCRIPTEN_KEEPALIVE const char* tv_failure_message(const char* shownName) {
    if (!lastFailure) return answer("");
    const Failure& f = *lastFailure;
    if (f.outOfMemory) return answer("No hay memoria suficiente en el navegador para " + visibleText(shownName));
    return answer(messages::spanishMessage(f.code, f.fields, visibleText(shownName), f.systemError));
}

// A file's name as the page shows it.
EMSCRIPTEN_KEEPALIVE const char* tv_visible(const char* text) { return answer(visibleText(text)); }

// The text's name for an input called `inputName`.
EMSCRIPTEN_KEEPALIVE const char* tv_encoded_name(const char* inputName) {
    return answer(encodedNameFor(headerNameFor(inputName)));
}

// The status line after a run (see run_status.hpp); file as the page shows it.
EMSCRIPTEN_KEEPALIVE const char* tv_done_status(const char* file, double bytes) {
    return answer(messages::runDoneStatus(file, static_cast<std::int64_t>(bytes)));
}
EMSCRIPTEN_KEEPALIVE const char* tv_cancelled_status(const char* file) {
    return answer(messages::runCancelledStatus(file));
}
EMSCRIPTEN_KEEPALIVE const char* tv_failed_status(const char* reason) {
    return answer(messages::runFailedStatus(reason));
}

// The window's own words when GO! starts no run:
//   0 no input chosen   1 no output name   2 a text cut before its footer
//   3 the method box holds neither method   4 a large output to gather in memory
//   5 whether to recover a damaged text
EMSCRIPTEN_KEEPALIVE const char* tv_form_message(int which, const char* file) {
    switch (which) {
        case 0: return answer(messages::missingInputNameMessage());
        case 1: return answer(messages::missingOutputNameMessage());
        case 2: return answer(messages::textEndsBeforeFooterRecoverableMessage(visibleText(file)));
        case 4: return answer(messages::largeOutputInMemoryQuestion());
        case 5: return answer(messages::recoveryQuestion());
        default: return answer(messages::unknownMethodMessage());
    }
}

// Recovers what the worker's input, a text strict decoding refused, still
// holds (lenient decoding), by the method and width as for tv_decode.
EMSCRIPTEN_KEEPALIVE int tv_recover(int method, int width) {
    lastFindings.clear();
    DecodeOptions options = formDecodeOptions(method, width);
    options.mode = DecodeMode::Lenient;
    options.onFinding = [](const Finding& finding) { lastFindings.push_back(finding); };
    return decodeWorkerInput(options);
}

// Whether the last failure is one a recovery may read past.
EMSCRIPTEN_KEEPALIVE int tv_recovery_offered() { return lastFailure && recoverable(*lastFailure) ? 1 : 0; }

// What the last recovery gave, for the output the user knows as `shownName`:
//   0 the message   1 the name the output is offered under ("" none)
EMSCRIPTEN_KEEPALIVE const char* tv_recovery_result(int field, const char* shownName) {
    if (field == 0) return answer(messages::recoveryOutcomeMessage(shownName, lastDecode, lastFindings));
    if (field == 1) {
        const bool damaged = messages::recoveryIsDamaged(lastDecode, lastFindings);
        return answer(damaged ? messages::recoveredName(shownName) : std::string(shownName));
    }
    return answer("");
}

// The texts of the worker's input after the one the last decode read: their
// count, or -1 when they cannot be looked for.
EMSCRIPTEN_KEEPALIVE int tv_find_later_texts() {
    laterWritten.clear();
    laterNotWritten = 0;
    const int ok = guarded([] {
        JsInput input("");
        laterTexts.find(input, lastDecode.readUpTo, nullptr);
    });
    return ok ? static_cast<int>(laterTexts.count()) : -1;
}

// Decodes the later text `index` of the worker's input: 1 when its output
// was committed, 0 when it was not (tv_later_result tells why).
EMSCRIPTEN_KEEPALIVE int tv_decode_later(int index) {
    JsInput input("");
    JsOutput output;
    JsProgress progress;
    lastLater = laterTexts.decode(input, static_cast<std::size_t>(index), output, &progress);
    const bool written = lastLater.kind == LaterText::Kind::Written;
    if (written)
        laterWritten.push_back(lastLater.output);
    else
        ++laterNotWritten;
    return written ? 1 : 0;
}

// About the later texts:
//   0 the last one's output name   1 why the last one was not written
//   2 the status line after them   3 the question after the first, for `file`
EMSCRIPTEN_KEEPALIVE const char* tv_later_result(int field, const char* file) {
    switch (field) {
        case 0: return answer(lastLater.output);
        case 1: return answer(laterTextMessage(lastLater));
        case 2: return answer(messages::laterTextsDoneStatus(laterWritten, laterNotWritten));
        case 3: return answer(messages::laterTextsOffer(file, static_cast<std::int64_t>(laterTexts.count()) + 1));
        default: return answer("");
    }
}

}  // extern "C"

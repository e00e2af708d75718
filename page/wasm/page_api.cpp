// The module's entry points for the page's worker, in C: each run or
// reading answers whether it succeeded, and what it found or why it failed
// is asked for after, as UTF-8 text that is safe to show. Every text from a
// file (its name, a header's name) is escaped here, before JavaScript sees
// it, so that the page has nothing of a stranger's to escape itself.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "js_bytes.hpp"
#include "tarvinel/core.hpp"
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
    return guarded([&] {
        JsInput input("");
        JsOutput output;
        JsProgress progress;
        DecodeOptions options;
        options.method = methodFrom(method);
        if (width > 0) options.width = width;
        options.reportHeaderMismatch = true;
        lastDecode = decode(input, output, options, &progress);
    });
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
EMSCRIPTEN_KEEPALIVE const char* tv_form_message(int which, const char* file) {
    switch (which) {
        case 0: return answer(messages::missingInputNameMessage());
        case 1: return answer(messages::missingOutputNameMessage());
        case 2: return answer(messages::textEndsBeforeFooterMessage(visibleText(file)));
        case 4: return answer(messages::largeOutputInMemoryQuestion());
        default: return answer(messages::unknownMethodMessage());
    }
}

}  // extern "C"

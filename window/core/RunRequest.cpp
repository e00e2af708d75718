#include "RunRequest.hpp"

#include <tarvinel/codec.hpp>
#include <tarvinel/window_messages.hpp>

#include <filesystem>

namespace tarvinel::window {

namespace {

std::optional<RunRefusal> refusedNames(const RunFields& fields) {
    if (fields.input.empty()) return RunRefusal{messages::missingInputNameMessage(), FormControl::Input};
    if (fields.output.empty()) return RunRefusal{messages::missingOutputNameMessage(), FormControl::Output};
    switch (fields.inputKind) {
        case InputKind::Missing: return RunRefusal{messages::missingInputMessage(fields.input), FormControl::Input};
        case InputKind::Special: return RunRefusal{specialInputMessage(fields.input), FormControl::Input};
        case InputKind::Regular: break;
    }
    // Nothing is ever written into a folder: a run there could only end in
    // a refusal, and the same refusal at every GO!.
    if (fields.outputIsFolder) return RunRefusal{messages::outputIsFolderMessage(fields.output), FormControl::Output};
    return std::nullopt;
}

}  // namespace

std::variant<CodecRun, RunRefusal> runRequest(const RunFields& fields) {
    if (std::optional<RunRefusal> refusal = refusedNames(fields)) return *std::move(refusal);
    CodecRun run;
    run.decode = fields.decode;
    run.input = std::filesystem::absolute(fields.input).string();
    run.output = std::filesystem::absolute(fields.output).string();
    if (fields.method == kMetodo12) {
        run.method = Method::V12;
    } else if (fields.method == kMetodo20) {
        run.method = Method::V20;
        // A number below 1 can lay out no line; one above the largest width
        // is the codec's to take as the largest.
        try {
            run.width = StrToInt(fields.width);
        } catch (const EConvertError&) {
            return RunRefusal{messages::widthNotANumberMessage(fields.width), FormControl::Width};
        }
        if (run.width < kMinWidth) return RunRefusal{messages::widthTooSmallMessage(), FormControl::Width};
    } else if (fields.decode && fields.textWithoutFooter && fields.method == kMetodoDesconocido) {
        // The method is unknown because the text was cut off: that is what
        // the user has to hear, not that the box is wrong.
        return RunRefusal{messages::textEndsBeforeFooterMessage(fields.input), FormControl::Input};
    } else {
        return RunRefusal{messages::unknownMethodMessage(), FormControl::Method};
    }
    return run;
}

}  // namespace tarvinel::window

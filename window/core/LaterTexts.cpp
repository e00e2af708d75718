/*
 * Decodes each text that follows an input's first text into the folder of the run's output, under
 * the name its own header gives. textsAfter only finds where those texts start. decodeLaterTexts
 * reopens the input, enters the first text into a RepeatedTexts, then hands each position in turn
 * to decodeOne, which shares that RepeatedTexts, so a repeat or a reused name among the texts is
 * caught in order. A failing text is kept in its outcome; a cancel ends the whole loop.
 */
#include "LaterTexts.hpp"

#include <memory>
#include <optional>

namespace tarvinel::window {

namespace {

// Passes on a cancel and nothing else: a search after the run's end must
// not move the gauge back.
class CancelOnly final : public ProgressSink {
public:
    // run_ is held by reference, so the wrapped sink must outlive this object; textsAfter keeps
    // both on its stack.
    explicit CancelOnly(ProgressSink& run) : run_(run) {}
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
    bool cancelRequested() override { return run_.cancelRequested(); }

private:
    ProgressSink& run_;
};

LaterTextOutcome decodeOne(const CodecRun& run, const OpenedInput& input, const Source& all, const LaterTexts& later,
                           const TextPosition& at, RepeatedTexts& earlier, ProgressSink& progress) {
    LaterTextOutcome outcome;
    outcome.line = at.line;
    if (later.mail) outcome.mailPlace = later.mail->placeOf(at);
    const Source text = all.within(TextSpan{at});
    try {
        const EnvelopeInfo header = readHeader(text, &progress);
        const std::optional<std::string> name = outputNameFromHeader(header.name);
        // A header name that outputNameFromHeader refuses is thrown here so that the catch below
        // turns it into this text's Failed outcome.
        if (!name) throw EInOutError(ErrorCode::InvalidFilename, visibleText(header.name), ENOENT);
        outcome.name = *name;
        switch (earlier.classify(header.name, digestOfText(text), &progress).kind) {
            case RepeatedTexts::Kind::Repeat: outcome.kind = LaterTextOutcome::Kind::Repeat; return outcome;
            case RepeatedTexts::Kind::NameTaken: outcome.kind = LaterTextOutcome::Kind::NameTaken; return outcome;
            case RepeatedTexts::Kind::New: break;
        }
        // Method and width carry over from the run; only the name changes. mayReplace is forced
        // off even when the user let the first output be replaced, so an existing file of that
        // name fails this text instead.
        CodecRun one = run;
        one.output = folderPart(run.output) + *name;
        one.mayReplace = false;
        outcome.bytes = decodeFile(text, destinationOf(one, input), DecodeOptions{}, &progress).bytesWritten;
        outcome.kind = LaterTextOutcome::Kind::Written;
    } catch (const Error& error) {
        // Only a cancel leaves the function; every other codec Error becomes a Failed outcome,
        // with the exception kept for the message.
        if (error.code() == ErrorCode::Cancelled) throw;
        outcome.kind = LaterTextOutcome::Kind::Failed;
        outcome.error = std::current_exception();
    }
    return outcome;
}

}  // namespace

std::vector<TextPosition> textsAfter(const Source& input, TextPosition from, ProgressSink& progress) {
    CancelOnly stop(progress);
    std::vector<TextPosition> texts;
    // from moves past each header found, so the next search starts after it; the loop ends when
    // findText finds nothing more.
    while (const std::optional<TextPlace> place = findText(input, from, DecodeMode::Strict, &stop)) {
        texts.push_back(place->header);
        from = place->afterHeader;
    }
    return texts;
}

// The input is opened again for its folder, where the texts go beside the
// first; a mail's texts are read from the copy the run found them in.
std::vector<LaterTextOutcome> decodeLaterTexts(const CodecRun& run, const LaterTexts& later, ProgressSink& progress) {
    const std::unique_ptr<OpenedInput> input = openRegularInput(run.input);
    // For a mail, the positions index the decoded copy, not the file on disk.
    const Source all = later.mail ? later.mail->source() : input->source();
    RepeatedTexts earlier;
    // The first text, which the window's run decoded.
    if (const std::optional<TextPlace> first = findText(all, {}, DecodeMode::Strict, &progress)) {
        const Source text = all.within(TextSpan{first->header});
        earlier.classify(readHeader(text, &progress).name, digestOfText(text), &progress);
    }
    std::vector<LaterTextOutcome> outcomes;
    for (const TextPosition& at : later.positions)
        outcomes.push_back(decodeOne(run, *input, all, later, at, earlier, progress));
    return outcomes;
}

}  // namespace tarvinel::window

#include "CodecRun.hpp"

#include "InputKind.hpp"

namespace tarvinel::window {

namespace {

std::function<void()> beforeOutputHook;

void beforeOutput()
{
    if (beforeOutputHook)
        beforeOutputHook();
}

// The width a method 2.0 header names, 0 when it names none.
int headerWidth(const EnvelopeInfo& envelope)
{
    const int width = envelope.widthChar - '0';
    if (envelope.form != HeaderForm::V20 || width < kMinWidth || width > kMaxWidth)
        return 0;
    return width;
}

// Throws HeaderMismatch when the text's envelope names another method, or
// for method 2.0 another width, than run.
void checkAgainstHeader(const CodecRun& run, const Source& input)
{
    const EnvelopeInfo envelope = readEnvelope(input);
    const std::optional<Method> method = methodOf(envelope);
    if (!envelope.hasEnvelope || !method)
        return;
    const int width = *method == Method::V20 ? headerWidth(envelope) : 0;
    const int chosenWidth = run.method == Method::V20 ? run.width : 0;
    if (*method != run.method || (width != 0 && width != chosenWidth))
        throw HeaderMismatch(*method, width, run.method, chosenWidth);
}

// Each reading of the input starts again from its beginning.
void decode(const CodecRun& run, const Source& input, const Destination& output, ProgressSink& progress)
{
    DecodeOptions options;
    options.method = run.method;
    options.width = run.width;
    options.byteCount = LeerBytesCabecera(input);
    beforeOutput();
    try {
        decodeFile(input, output, options, &progress);
    } catch (const EDataError& error) {
        if (error.code() == ErrorCode::DamagedText || error.code() == ErrorCode::InvalidWidth)
            checkAgainstHeader(run, input);
        throw;
    }
}

// An output beside the input is created in the folder opened for the
// input, not by its path again: a folder swapped for a link meanwhile (by
// another user of a shared folder) would send the file, under a name the
// text's sender chose, into a folder of the user's. The output box is the
// user's own choice, even where a header filled it.
Destination outputOf(const CodecRun& run, const OpenedInput& input)
{
    const std::string folder = folderPart(run.output);
    const std::string name = run.output.substr(folder.size());
    if (folder == folderPart(run.input) && !name.empty() && name != "." && name != "..")
    {
        Destination output = Destination::inFolder(input.folderFd(), name, run.mayReplace, true);
        // Messages name the output as the box shows it.
        output.shownAs = run.output;
        return output;
    }
    return run.mayReplace ? Destination::file(run.output) : Destination::newFile(run.output);
}

}  // namespace

HeaderMismatch::HeaderMismatch(Method headerMethod, int headerWidth, Method chosenMethod, int chosenWidth)
    : std::runtime_error("The header names another method or width"),
      headerMethod(headerMethod),
      headerWidth(headerWidth),
      chosenMethod(chosenMethod),
      chosenWidth(chosenWidth)
{
}

void executeRun(const CodecRun& run, ProgressSink& progress)
{
    // The window looked at the input when GO! was pressed; what is read is
    // what is opened here, checked again on its descriptor.
    const std::unique_ptr<OpenedInput> opened = openRegularInput(run.input);
    const Source input = opened->source();
    const Destination output = outputOf(run, *opened);
    if (run.decode) {
        decode(run, input, output, progress);
        return;
    }
    EncodeOptions options;
    options.method = run.method;
    options.width = run.width;
    beforeOutput();
    encodeFile(input, output, options, &progress);
}

void setBeforeOutputHookForTesting(std::function<void()> hook) { beforeOutputHook = std::move(hook); }

}  // namespace tarvinel::window

#include "CodecRun.hpp"

#include "InputKind.hpp"

namespace tarvinel::window {

namespace {

// The width a method 2.0 header names, 0 when it names none.
int headerWidth(const EnvelopeInfo& envelope)
{
    if (envelope.form != HeaderForm::V20 || envelope.widthChar < '0' + kMinWidth || envelope.widthChar > '0' + kMaxWidth)
        return 0;
    return envelope.widthChar - '0';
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
    try {
        decodeFile(input, output, options, &progress);
    } catch (const EDataError& error) {
        if (error.code() == ErrorCode::DamagedText || error.code() == ErrorCode::InvalidWidth)
            checkAgainstHeader(run, input);
        throw;
    }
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
    const Destination output = run.mayReplace ? Destination::file(run.output) : Destination::newFile(run.output);
    if (run.decode) {
        decode(run, input, output, progress);
        return;
    }
    EncodeOptions options;
    options.method = run.method;
    options.width = run.width;
    encodeFile(input, output, options, &progress);
}

}  // namespace tarvinel::window

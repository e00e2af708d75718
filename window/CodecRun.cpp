#include "CodecRun.hpp"

#include "InputKind.hpp"

namespace tarvinel::window {

namespace {

// The method and width are the window's; the byte count is the header's.
// A text that refuses them while its header names others says so.
void decode(const CodecRun& run, const Source& input, const Destination& output, ProgressSink& progress)
{
    DecodeOptions options;
    options.method = run.method;
    options.width = run.width;
    options.reportHeaderMismatch = true;
    decodeFile(input, output, options, &progress);
}

}  // namespace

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

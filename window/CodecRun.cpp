#include "CodecRun.hpp"

namespace tarvinel::window {

void executeRun(const CodecRun& run, ProgressSink& progress)
{
    const Destination output = run.mayReplace ? Destination::file(run.output) : Destination::newFile(run.output);
    if (!run.decode) {
        EncodeOptions options;
        options.method = run.method;
        options.width = run.width;
        encodeFile(run.input, output, options, &progress);
        return;
    }
    DecodeOptions options;
    options.method = run.method;
    options.width = run.width;
    options.byteCount = LeerBytesCabecera(run.input);
    decodeFile(run.input, output, options, &progress);
}

}  // namespace tarvinel::window

#include "CodecRun.hpp"

namespace tarvinel::window {

void executeRun(const CodecRun& run, ProgressSink& progress)
{
    if (!run.decode) {
        if (run.method == Method::V12)
            Codificar12(run.input, run.output, &progress);
        else
            Codificar20(run.input, run.output, run.width, &progress);
        return;
    }
    const std::int32_t byteCount = LeerBytesCabecera(run.input);
    if (run.method == Method::V12)
        Decodificar12(run.input, run.output, byteCount, &progress);
    else
        Decodificar20(run.input, run.output, run.width, byteCount, &progress);
}

}  // namespace tarvinel::window

#include "input_batch.hpp"

#include <algorithm>

#include "cli_common.hpp"
#include "interrupt_signals.hpp"

namespace tarvinel::cli {

namespace {

int rank(int status) {
    switch (status) {
        case kExitSuccess: return 0;
        case kExitRecovered: return 1;
        case kExitFailure: return 2;
        default: return 3;
    }
}

bool interrupted(const Console& console) { return console.interrupted != nullptr && console.interrupted(); }

}  // namespace

std::string BatchItem::progressLabel(const std::string& verb, const std::string& shownName) const {
    std::string label = verb + " " + shownName;
    if (count > 1) label += " (" + std::to_string(number) + "/" + std::to_string(count) + ")";
    return label;
}

int worseStatus(int a, int b) { return rank(a) >= rank(b) ? a : b; }

int runBatch(const std::vector<std::string>& inputs, const Console& console,
             const std::function<int(const BatchItem&)>& runOne) {
    FolderFlushes folderFlushes;
    int status = kExitSuccess;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        forgetOutputsInPlace();
        status = worseStatus(status, runOne({inputs[i], i + 1, inputs.size(), &folderFlushes}));
        // A signal that came once this run's output was in place still
        // stops the batch: the inputs left are not touched, and the process
        // ends by the signal, since the batch did not finish.
        if (interrupted(console)) {
            if (i + 1 < inputs.size()) InterruptSignals::noteCancelled();
            break;
        }
    }
    folderFlushes.flush();
    return status;
}

void checkInputList(const std::vector<std::string>& inputs) {
    if (inputs.empty()) throw UsageError("missing operand INPUT");
    if (std::count(inputs.begin(), inputs.end(), std::string{kStandardStream}) > 1)
        throw UsageError("standard input (-) is named more than once");
}

}  // namespace tarvinel::cli

// The inputs of one command line, each a run of its own, as gzip and xz run
// theirs: a failing input is reported and the others go on, the exit status
// is the worst of them, and an interruption keeps the outputs already in
// place, lets the current run remove its temporary, and starts no more.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "run_cli.hpp"

namespace tarvinel::cli {

// One input of the batch, as a command runs it.
struct BatchItem {
    const std::string& input;
    std::size_t number;  // 1-based
    std::size_t count;   // inputs in the batch
    // Where each output leaves the flush of its folder, paid once per
    // folder when the batch ends (or is interrupted).
    FolderFlushes* folderFlushes;
    // "encoding a.dat", with "(2/5)" when there are several inputs.
    std::string progressLabel(const std::string& verb, const std::string& shownName) const;
};

// The worse of two exit statuses: wrong usage, then failure, then bytes
// recovered from a damaged text, then success.
int worseStatus(int a, int b);

// Runs `runOne` for each input in turn and returns the worst status.
int runBatch(const std::vector<std::string>& inputs, const Console& console,
             const std::function<int(const BatchItem&)>& runOne);

// What the command line alone shows to be wrong with a list of inputs:
// none at all, or standard input named twice.
void checkInputList(const std::vector<std::string>& inputs);

}  // namespace tarvinel::cli

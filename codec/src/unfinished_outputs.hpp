// The temporary files of the outputs this process is writing, kept where a
// signal handler can reach them. A program that must end at once (a second
// Ctrl-C, a window killed at logout) removes them first, so that it leaves
// no half-written file behind in the user's folder.
#pragma once

#include <string>

namespace tarvinel::detail {

// One temporary on the list while it is enrolled. An output that finds the
// list full is not listed, and is then only removed as before: by the run
// that ends, not by a process that ends at once.
class UnfinishedOutput {
public:
    UnfinishedOutput() = default;
    ~UnfinishedOutput() { withdraw(); }
    UnfinishedOutput(const UnfinishedOutput&) = delete;
    UnfinishedOutput& operator=(const UnfinishedOutput&) = delete;

    // `name` is a file in the open folder `folderFd`, which must stay open
    // until withdraw().
    void enroll(int folderFd, const std::string& name) noexcept;
    // Call once the temporary is gone or renamed into place.
    void withdraw() noexcept;

private:
    int slot_ = -1;
};

}  // namespace tarvinel::detail

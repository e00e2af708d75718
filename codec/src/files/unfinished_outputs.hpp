// The temporary files of the outputs this process is writing, kept where a
// signal handler can reach them. A program that must end at once (a second
// Ctrl-C, a window killed at logout) removes them first, so that it leaves
// no half-written file behind in the user's folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tarvinel::detail {

// How many temporaries the list holds at once; more are written as usual,
// and removed only by their runs.
inline constexpr std::size_t kListedOutputsMax = 64;

// One temporary on the list while it is enrolled.
class UnfinishedOutput {
public:
    UnfinishedOutput() = default;
    ~UnfinishedOutput() { withdraw(); }
    UnfinishedOutput(const UnfinishedOutput&) = delete;
    UnfinishedOutput& operator=(const UnfinishedOutput&) = delete;

    // Runs `create`, which makes the temporary and returns its name in the
    // open folder `folderFd` (which must stay open until withdraw()), and
    // lists it, with every signal held back in between: a handler never
    // misses a temporary that exists.
    void createListed(int folderFd, const std::function<std::string()>& create);
    // Call once the temporary is gone or renamed into place; waits for a
    // handler on another thread that is removing it.
    void withdraw() noexcept;
    // The temporary took the output's place: the run is past its point of
    // no return.
    static void notePutInPlace() noexcept;

private:
    void enroll(int folderFd, const std::string& name) noexcept;

    int slot_ = -1;
};

// For tests of a signal that comes while a temporary is being created:
// called in the creating thread once the temporary exists and before it is
// listed, with signals held back. Null: nothing is called.
using CreationHook = void (*)();
void setCreationHookForTesting(CreationHook hook) noexcept;

}  // namespace tarvinel::detail

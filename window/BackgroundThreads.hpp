#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tarvinel::window {

// The one way the window runs work off its own thread: the codec's runs and
// the header readings alike. Each job gets a thread of its own (std::thread,
// not a pool), which this object owns and joins: destroying it waits for
// exactly the work it started, and no idle thread of a pool outlives the
// window. Every background thread starts here, so here is the one place
// for what such a thread must be set up with.
//
// Used from one thread, the window's.
class BackgroundThreads {
public:
    BackgroundThreads() = default;
    // Waits for every job still under way: ask them to stop first.
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // Runs job, which must not throw, on a new thread. Throws (std::system_error) when no thread
    // can be made; job has then not run and never will.
    void start(std::function<void()> job);

    // Returns once every job started so far has returned.
    void waitForAll();

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    // Joins the threads whose jobs have returned, so that a long session
    // of short jobs does not pile them up.
    void joinEnded();

    std::vector<Job> jobs_;
};

}  // namespace tarvinel::window

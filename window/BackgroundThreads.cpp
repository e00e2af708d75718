/*
 * Keeps one std::thread per job, with a shared flag that the thread sets once its job returns.
 * start first joins the threads whose flags are set; waitForAll, which the destructor also calls,
 * joins the rest.
 */
#include "BackgroundThreads.hpp"

#include <algorithm>
#include <utility>

namespace tarvinel::window {

BackgroundThreads::~BackgroundThreads() { waitForAll(); }

void BackgroundThreads::start(std::function<void()> job) {
    joinEnded();
    // Room first: once the thread runs, nothing may fail before it is kept.
    jobs_.reserve(jobs_.size() + 1);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([job = std::move(job), ended] {
        job();
        // Set only after the job returns, so joinEnded joins only threads that have already left
        // the job.
        ended->store(true);
    });
    jobs_.push_back({std::move(thread), std::move(ended)});
}

void BackgroundThreads::waitForAll() {
    for (Job& job : jobs_) job.thread.join();
    jobs_.clear();
}

void BackgroundThreads::joinEnded() {
    // The partition moves unfinished jobs to the front without keeping their order, and the
    // finished ones are joined and erased from the tail.
    const auto ended = std::partition(jobs_.begin(), jobs_.end(), [](const Job& job) { return !job.ended->load(); });
    for (auto it = ended; it != jobs_.end(); ++it) it->thread.join();
    jobs_.erase(ended, jobs_.end());
}

}  // namespace tarvinel::window

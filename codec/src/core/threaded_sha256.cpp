/*
 * Runs a wrapped Sha256 on a worker thread. update copies each block into one of a fixed set of
 * buffers taken from free_ and queues the buffer's index. work hashes the queued buffers in order
 * and returns each one to free_. One mutex and one condition variable guard free_, queued_,
 * closing_, dropping_ and failure_, and every change is announced with notify_all so that both
 * sides check again. finish lets the worker drain the queue before stopping it, while the
 * destructor stops it and discards the rest.
 */
#include "threaded_sha256.hpp"

#include <cstring>

namespace tarvinel::detail {

ThreadedSha256::ThreadedSha256(std::unique_ptr<Sha256> hash, std::size_t depth)
    : hash_(std::move(hash)), blocks_(depth == 0 ? 1 : depth) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) free_.push_back(i);
    worker_ = std::thread([this] { work(); });
}

ThreadedSha256::~ThreadedSha256() { stop(true); }

void ThreadedSha256::stop(bool dropQueued) {
    if (!worker_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        dropping_ = dropQueued;
    }
    changed_.notify_all();
    worker_.join();
}

std::size_t ThreadedSha256::takeFreeBlock() {
    std::unique_lock lock(mutex_);
    // The wait also ends on a failure, so a run waiting for a buffer learns of the hashing error
    // at once.
    changed_.wait(lock, [this] { return !free_.empty() || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    const std::size_t block = free_.back();
    free_.pop_back();
    return block;
}

void ThreadedSha256::update(const void* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t block = takeFreeBlock();
    // The block is the run's until it is queued.
    blocks_[block].resize(size);
    std::memcpy(blocks_[block].data(), data, size);
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back(block);
    }
    changed_.notify_all();
}

Sha256::Digest ThreadedSha256::finish() {
    stop(false);
    if (failure_) std::rethrow_exception(failure_);
    return hash_->finish();
}

void ThreadedSha256::work() {
    for (;;) {
        std::size_t block = 0;
        bool hashing = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
            if (dropping_ || queued_.empty()) return;
            block = queued_.front();
            queued_.pop_front();
            // After a failure, later blocks are still taken off the queue and freed but not
            // hashed.
            hashing = !failure_;
        }
        std::exception_ptr failure;
        if (hashing) {
            try {
                hash_->update(blocks_[block].data(), blocks_[block].size());
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(mutex_);
            if (failure) failure_ = failure;
            free_.push_back(block);
        }
        changed_.notify_all();
    }
}

}  // namespace tarvinel::detail

// SHA-256 on a thread of its own: a run's hashing overlaps its encoding or
// decoding instead of adding to it. The blocks a run hands over are copied
// into a few buffers that go round (a copy costs a small part of hashing
// the same bytes), so the run's own buffers are free again at once and
// memory stays bounded however far the hashing falls behind.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

class ThreadedSha256 final : public Sha256 {
public:
    // depth: blocks waiting to be hashed at most; update() waits beyond.
    explicit ThreadedSha256(std::unique_ptr<Sha256> hash, std::size_t depth = 4);
    // Stops the thread, dropping what it had yet to hash: the run ends by
    // an error or a cancel, or has taken the digest already.
    ~ThreadedSha256() override;
    ThreadedSha256(const ThreadedSha256&) = delete;
    ThreadedSha256& operator=(const ThreadedSha256&) = delete;

    // A failure of the hashing of an earlier block is thrown here, or by
    // finish().
    void update(const void* data, std::size_t size) override;
    // Waits for every block handed over.
    Digest finish() override;

private:
    void work();
    std::size_t takeFreeBlock();
    void stop(bool dropQueued);

    std::unique_ptr<Sha256> hash_;
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<std::size_t> free_;   // blocks the run may fill
    std::deque<std::size_t> queued_;  // blocks to hash, in order
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;   // no more blocks come
    bool dropping_ = false;  // the queued blocks are not wanted
    std::exception_ptr failure_;
    std::thread worker_;  // last: starts once the rest is in place
};

}  // namespace tarvinel::detail

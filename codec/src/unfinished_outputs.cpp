#include "unfinished_outputs.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "tarvinel/codec.hpp"

namespace tarvinel {

namespace detail {
namespace {

// A fixed table, not a container: a signal handler may neither allocate nor
// take a lock, so it reads only lock-free atomics and memory that is never
// freed.
enum SlotState : int { kFree, kFilling, kListed };

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    char name[NAME_MAX + 1] = {};
};

constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots' states");

}  // namespace

void UnfinishedOutput::enroll(int folderFd, const std::string& name) noexcept {
    withdraw();
    if (name.size() > NAME_MAX) return;
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
        slots[i].folderFd = folderFd;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].state.store(kListed, std::memory_order_release);
        slot_ = static_cast<int>(i);
        return;
    }
}

void UnfinishedOutput::withdraw() noexcept {
    if (slot_ < 0) return;
    slots[static_cast<std::size_t>(slot_)].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

}  // namespace detail

void removeUnfinishedOutputs() noexcept {
    for (detail::Slot& slot : detail::slots) {
        if (slot.state.load(std::memory_order_acquire) == detail::kListed) ::unlinkat(slot.folderFd, slot.name, 0);
    }
}

}  // namespace tarvinel

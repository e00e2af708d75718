#include "unfinished_outputs.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "tarvinel/codec.hpp"

namespace tarvinel {

namespace detail {
namespace {

// A fixed table, not a container: a signal handler may neither allocate nor
// take a lock, so it reads only lock-free atomics and memory that is never
// freed. A handler removing a temporary holds its slot (kRemoving), so that
// the slot's folder and name stay as they are until it is done.
enum SlotState : int { kFree, kFilling, kListed, kRemoving };

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    char name[NAME_MAX + 1] = {};
};

std::array<Slot, kListedOutputsMax> slots;
std::atomic<bool> putInPlace{false};

// A handler cannot wait for a thread that is creating a temporary: that
// thread holds signals back until its temporary is listed. So a handler
// that finds a creation under way leaves the ending to it. Both sides note
// themselves first and look at the other second, in one total order: either
// the handler sees the creation, or the creating thread sees the ending
// before it creates anything.
std::atomic<int> creationsUnderWay{0};
std::atomic<int> endingSignal{0};
std::atomic<CreationHook> creationHook{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<CreationHook>::is_always_lock_free,
              "a signal handler reads them");

[[noreturn]] void endNow(int signal) noexcept {
    removeUnfinishedOutputs();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
    // The signal waits while its own handler runs, or while signals are
    // held back for a creation: let it through here.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: every ending signal's default action ends the process.
    ::_exit(128 + signal);
}

// Ends the process, on the creating thread, when a handler left the ending
// to it.
class CreationUnderWay {
public:
    CreationUnderWay() {
        creationsUnderWay.fetch_add(1);
        if (const int signal = endingSignal.load()) endNow(signal);
    }
    ~CreationUnderWay() {
        creationsUnderWay.fetch_sub(1);
        if (const int signal = endingSignal.load()) endNow(signal);
    }
    CreationUnderWay(const CreationUnderWay&) = delete;
    CreationUnderWay& operator=(const CreationUnderWay&) = delete;
};

// Holds every signal back for its lifetime.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        held_ = ::pthread_sigmask(SIG_BLOCK, &all, &previous_) == 0;
    }
    ~SignalsHeld() {
        if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

}  // namespace

void UnfinishedOutput::createListed(int folderFd, const std::function<std::string()>& create) {
    withdraw();
    const CreationUnderWay creating;
    const SignalsHeld held;
    const std::string name = create();
    if (const CreationHook hook = creationHook.load()) hook();
    enroll(folderFd, name);
}

void UnfinishedOutput::enroll(int folderFd, const std::string& name) noexcept {
    if (name.size() > NAME_MAX) return;
    for (std::size_t i = 0; i < slots.size(); ++i) {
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
    std::atomic<int>& state = slots[static_cast<std::size_t>(slot_)].state;
    for (int expected = kListed; !state.compare_exchange_weak(expected, kFree, std::memory_order_acq_rel);
         expected = kListed) {
        // A handler on another thread is removing it; it is done in a moment.
        if (expected == kRemoving) std::this_thread::yield();
    }
    slot_ = -1;
}

void UnfinishedOutput::notePutInPlace() noexcept { putInPlace.store(true, std::memory_order_release); }

void setCreationHookForTesting(CreationHook hook) noexcept { creationHook.store(hook); }

}  // namespace detail

void removeUnfinishedOutputs() noexcept {
    for (detail::Slot& slot : detail::slots) {
        int expected = detail::kListed;
        if (!slot.state.compare_exchange_strong(expected, detail::kRemoving, std::memory_order_acquire)) continue;
        ::unlinkat(slot.folderFd, slot.name, 0);
        slot.state.store(detail::kListed, std::memory_order_release);
    }
}

bool anOutputIsInPlace() noexcept { return detail::putInPlace.load(std::memory_order_acquire); }

void forgetOutputsInPlace() noexcept { detail::putInPlace.store(false, std::memory_order_release); }

void endProcessBySignal(int signal) noexcept {
    int none = 0;
    detail::endingSignal.compare_exchange_strong(none, signal);
    if (detail::creationsUnderWay.load() > 0) return;
    detail::endNow(signal);
}

}  // namespace tarvinel

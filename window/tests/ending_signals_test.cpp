// A window ended by a signal in the middle of a run (SIGTERM at logout,
// Ctrl-C in the terminal it was started from, any other signal that ends a
// process) leaves no temporary output in the user's folder, whichever of
// its threads takes the signal; a write past the file-size limit fails and
// is reported instead of ending it. The runs here replace a file, so that
// their temporaries have names: a new output fills a file with no name,
// which no ending can leave behind.
#include "EndingSignals.hpp"
#include "EnvelopeFiles.hpp"
#include "child_process.hpp"
#include "test_files.hpp"
#include "unfinished_outputs.hpp"

#include <tarvinel/codec.hpp>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tarvinel::window::test {
namespace {

namespace shared = tarvinel::test;

// What a desktop session or a terminal gives; a test runner started in the
// background ignores SIGINT, and the forked child would inherit that.
void defaultEndingSignals() {
    for (const int signal : endingSignals()) ::signal(signal, SIG_DFL);
}

// Raises a signal between two blocks of a run, once its temporary output
// is in the folder.
class SignalWhileTheOutputFills final : public ProgressSink {
public:
    SignalWhileTheOutputFills(std::string folder, int signal) : folder_(std::move(folder)), signal_(signal) {}
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
    bool cancelRequested() override {
        for (const std::string& name : shared::listFolder(folder_)) {
            if (name.starts_with(".out.trv.")) ::raise(signal_);
        }
        return false;
    }

private:
    std::string folder_;
    int signal_;
};

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, ARunUnderWayLeavesNoTemporaryOutput) {
    const int signal = GetParam();
    shared::TempFolder folder;
    shared::writeFile(folder / "in.bin", randomBytes(std::size_t{4} << 20, 5));
    shared::writeFile(folder / "out.trv", "the old content\n");
    const shared::ChildResult child = shared::runForked([&] {
        defaultEndingSignals();
        removeUnfinishedOutputsOnEndingSignals();
        SignalWhileTheOutputFills sink(folder.path(), signal);
        encodeFile(folder / "in.bin", Destination::file(folder / "out.trv"), EncodeOptions{}, &sink);
        return 0;
    });
    // Ended by the signal, so the temporary was there when it came.
    EXPECT_EQ(child.signal, signal) << "exit " << child.exitCode << ": " << child.err;
    EXPECT_EQ(shared::listFolder(folder.path()), (std::vector<std::string>{"in.bin", "out.trv"}));
    EXPECT_EQ(shared::readFile(folder / "out.trv"), "the old content\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::ValuesIn(endingSignals()),
                         [](const ::testing::TestParamInfo<int>& info) { return shared::signalName(info.param); });

// The window's thread takes a signal while the run's thread has created its
// temporary and not yet listed it (the moment the run holds signals back
// for). Here the signal is sent to the waiting thread from that very
// moment, and the temporary is listed only once its handler has returned.
std::atomic<pthread_t> waitingThread;
std::atomic<bool> handledElsewhere{false};

void signalTheWaitingThread() {
    ::pthread_kill(waitingThread.load(), SIGTERM);
    for (int i = 0; i < 10'000 && !handledElsewhere.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(EndingSignalDuringCreationTest, ASignalTakenByAnotherThreadLeavesNoTemporary) {
    shared::TempFolder folder;
    shared::writeFile(folder / "in.bin", randomBytes(std::size_t{1} << 20, 6));
    shared::writeFile(folder / "out.trv", "the old content\n");
    const shared::ChildResult child = shared::runForked([&] {
        defaultEndingSignals();
        removeUnfinishedOutputsOnEndingSignals();
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigset_t waiting;
        ::pthread_sigmask(SIG_BLOCK, &term, &waiting);
        sigdelset(&waiting, SIGTERM);
        waitingThread.store(::pthread_self());
        detail::setCreationHookForTesting(signalTheWaitingThread);
        std::thread run([&] { encodeFile(folder / "in.bin", Destination::file(folder / "out.trv"), EncodeOptions{}); });
        // Returns once the handler has run on this thread.
        ::sigsuspend(&waiting);
        handledElsewhere.store(true);
        run.join();
        std::fputs("the run went on after the signal", stderr);
        return 0;
    });
    EXPECT_EQ(child.signal, SIGTERM) << "exit " << child.exitCode << ": " << child.err;
    EXPECT_EQ(shared::listFolder(folder.path()), (std::vector<std::string>{"in.bin", "out.trv"}));
    EXPECT_EQ(shared::readFile(folder / "out.trv"), "the old content\n");
}

// Under `ulimit -f` SIGXFSZ keeps its default action, which would end the
// window with its temporary left behind. The run fails instead, with the
// system's reason and the file's name, and leaves nothing.
TEST(FileSizeLimitTest, AWritePastTheLimitFailsTheRunAndLeavesNothing) {
    shared::TempFolder folder;
    shared::writeFile(folder / "in.bin", randomBytes(300 * 1024, 7));
    shared::ChildSetup limited;
    limited.fileSizeLimit = 64 * 1024;
    limited.ignoreFileSizeSignal = false;
    const shared::ChildResult child = shared::runForked(
        [&] {
            removeUnfinishedOutputsOnEndingSignals();
            try {
                encodeFile(folder / "in.bin", Destination::file(folder / "out.trv"), EncodeOptions{});
            } catch (const EInOutError& error) {
                std::fprintf(stderr, "%d %s %s", static_cast<int>(error.code()), std::strerror(error.systemError()),
                             error.path().c_str());
                return 0;
            }
            return 1;
        },
        limited);
    EXPECT_EQ(child.exitCode, 0) << "ended by signal " << child.signal;
    EXPECT_EQ(child.err, "101 File too large " + (folder / "out.trv"));
    EXPECT_EQ(shared::listFolder(folder.path()), std::vector<std::string>{"in.bin"});
}

}  // namespace
}  // namespace tarvinel::window::test

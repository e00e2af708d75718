// A window ended by a signal in the middle of a run (SIGTERM at logout,
// Ctrl-C in the terminal it was started from) leaves no temporary output in
// the user's folder.
#include "EndingSignals.hpp"
#include "EnvelopeFiles.hpp"
#include "child_process.hpp"
#include "test_files.hpp"

#include <tarvinel/codec.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvinel::window::test {
namespace {

namespace shared = tarvinel::test;

// Raises a signal between two blocks of a run, once its temporary output
// is in the folder.
class SignalWhileTheOutputFills final : public ProgressSink {
public:
    SignalWhileTheOutputFills(std::string folder, int signal) : folder_(std::move(folder)), signal_(signal) {}
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
    bool cancelRequested() override
    {
        for (const std::string& name : shared::listFolder(folder_)) {
            if (name.starts_with(".out.trv."))
                ::raise(signal_);
        }
        return false;
    }

private:
    std::string folder_;
    int signal_;
};

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, ARunUnderWayLeavesNoTemporaryOutput)
{
    const int signal = GetParam();
    shared::TempFolder folder;
    shared::writeFile(folder / "in.bin", randomBytes(std::size_t{4} << 20, 5));
    const shared::ChildResult child = shared::runForked([&] {
        // A test runner started in the background ignores SIGINT: give the
        // signals what a desktop session or a terminal gives.
        for (const int each : {SIGINT, SIGTERM, SIGHUP})
            ::signal(each, SIG_DFL);
        removeUnfinishedOutputsOnEndingSignals();
        SignalWhileTheOutputFills sink(folder.path(), signal);
        encodeFile(folder / "in.bin", Destination::file(folder / "out.trv"), EncodeOptions{}, &sink);
        return 0;
    });
    // Ended by the signal, so the temporary was there when it came.
    EXPECT_EQ(child.signal, signal) << "exit " << child.exitCode << ": " << child.err;
    EXPECT_EQ(shared::listFolder(folder.path()), std::vector<std::string>{"in.bin"});
}

std::string signalName(const ::testing::TestParamInfo<int>& info) { return ::sigabbrev_np(info.param); }

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP), signalName);

}  // namespace
}  // namespace tarvinel::window::test

// Another user of a shared folder (/tmp) swaps the folder of the file the
// window is working on for a link to a folder of the user's, between the
// moment the run opened its input and the moment it creates its output.
// The output, under a name the text's sender may have chosen, still lands
// in the folder the run opened, and the user's folder is left as it was.
#include "CodecRun.hpp"
#include "EnvelopeFiles.hpp"
#include "WindowFixture.hpp"
#include "child_process.hpp"
#include "test_files.hpp"

#include <tarvinel/codec.hpp>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace tarvinel::window::test {
namespace {

namespace shared = tarvinel::test;

constexpr int kNobody = 65534;
constexpr const char* kReport = "the report's bytes\n";

// A sticky shared folder holding the stranger's folder `drop` and, beside
// it, their link `decoy` to the victim's private folder `home`.
class SwappedFolderTest : public WindowTest {
protected:
    void SetUp() override {
        ::chmod(sandbox.path().c_str(), 0755);
        ASSERT_EQ(::mkdir((sandbox / "home").c_str(), 0700), 0);
        shared::writeFile(sandbox / "home/private.txt", "the victim's own file\n", 0600);
        ASSERT_EQ(::mkdir((sandbox / "shared").c_str(), 0700), 0);
        ::chmod((sandbox / "shared").c_str(), 01777);
        const shared::ChildResult planted = shared::runForked(
            [&] { return ::mkdir(drop().c_str(), 0755) == 0 && ::symlink("../home", decoy().c_str()) == 0 ? 0 : 1; },
            stranger());
        ASSERT_EQ(planted.exitCode, 0);
        shared::writeFile(drop() + "/data.bin", kReport);
        encodeFile(drop() + "/data.bin", Destination::file(drop() + "/mail.trv"), EncodeOptions{.name = "report.txt"});
        for (const char* name : {"data.bin", "mail.trv"})
            ASSERT_EQ(::chown((drop() + "/" + name).c_str(), kNobody, kNobody), 0);
        home = shared::snapshot(sandbox / "home");
    }

    void TearDown() override { setBeforeOutputHookForTesting({}); }

    std::string drop() const { return sandbox / "shared/drop"; }
    std::string decoy() const { return sandbox / "shared/decoy"; }

    static shared::ChildSetup stranger() {
        shared::ChildSetup setup;
        setup.uid = kNobody;
        return setup;
    }

    // Puts the link where the folder was, and the folder under the link's
    // name, in one step; a second swap puts them back.
    bool swap() const { return ::renameat2(AT_FDCWD, drop().c_str(), AT_FDCWD, decoy().c_str(), RENAME_EXCHANGE) == 0; }

    shared::TempFolder sandbox;
    shared::Snapshot home;
};

struct SwapCase {
    const char* name;
    bool decode;
    const char* input;
    const char* output;  // as the window names it
    const char* content;
};

const SwapCase kSwapCases[] = {
    {"encode", false, "data.bin", "data.trv", nullptr},
    {"decode_to_the_header_name", true, "mail.trv", "report.txt", kReport},
};

// Deterministic: the swap happens, by the stranger, while the run waits
// between opening its input and creating its output.
TEST_F(SwappedFolderTest, TheOutputLandsInTheFolderTheRunOpened) {
    openWindow();
    for (const SwapCase& c : kSwapCases) {
        SCOPED_TRACE(c.name);
        setBeforeOutputHookForTesting([this] {
            const shared::ChildResult swapped = shared::runForked([this] { return swap() ? 0 : 1; }, stranger());
            EXPECT_EQ(swapped.exitCode, 0) << "the stranger could not swap the folders";
        });
        const QString inputName = QString::fromStdString(drop() + "/" + c.input);
        if (c.decode) {
            nameTextToDecode(inputName);
        } else {
            tabs()->setTabIndex(0);
            input()->setText(inputName);
            output()->setText(QString::fromStdString(drop() + "/" + c.output));
        }
        ASSERT_EQ(output()->text().toStdString(), drop() + "/" + c.output);

        EXPECT_EQ(clickGoAndWait(), RunWorker::Outcome::Finished);
        EXPECT_EQ(shared::snapshot(sandbox / "home"), home) << "written into the victim's folder";
        // The folder the run opened, now under the link's old name.
        const std::string written = decoy() + "/" + c.output;
        ASSERT_TRUE(shared::exists(written));
        if (c.content != nullptr) {
            EXPECT_EQ(shared::readFile(written), c.content);
        }
        ::unlink(written.c_str());
        ASSERT_TRUE(swap());
    }
}

class NoProgress final : public ProgressSink {
public:
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
};

// The attack as it is run: the folder and the link swapped back and forth
// without pause while the window encodes one file after another. A run
// that finds the link in place when it opens its input fails ("File not
// found") and does not count; of those that open it, none ever writes into
// the victim's folder.
TEST_F(SwappedFolderTest, ASwapLoopNeverWins) {
    constexpr int kTries = 60;
    constexpr int kAttemptsMax = 100'000;
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load()) swap();
    });
    int tries = 0;
    for (int attempt = 0; attempt < kAttemptsMax && tries < kTries; ++attempt) {
        CodecRun run;
        run.input = drop() + "/data.bin";
        run.output = drop() + "/data-" + std::to_string(attempt) + ".trv";
        NoProgress progress;
        try {
            executeRun(run, progress);
            ++tries;
        } catch (const Error& error) {
            if (error.code() != ErrorCode::FileNotFound) ADD_FAILURE() << error.what() << " " << error.path();
        }
    }
    stop.store(true);
    swapper.join();
    EXPECT_EQ(tries, kTries) << "the input was seldom found: too few tries";
    EXPECT_EQ(shared::snapshot(sandbox / "home"), home) << "written into the victim's folder";
}

}  // namespace
}  // namespace tarvinel::window::test

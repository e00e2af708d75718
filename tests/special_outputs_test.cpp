// FIFOs, sockets, devices and links at the name a run writes. Another user
// who may write the folder (a sticky 1777 one, or a group's 2770 one) plants
// them to read what the run writes, or to send it where the victim does
// not look: nothing reaches them, whatever the folder and however the
// output was named. What the user names and owns (/dev/null, a FIFO of
// their own) is still written into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "shared_folder.hpp"
#include "tarvinel/codec.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

constexpr const char* kDecoded = "the victim's decoded bytes\n";

struct stat lstatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// How the victim's run names the output the trap waits at.
enum class Run {
    DecodeTypedOutput,  // decode shared/mail.trv shared/r.pdf
    DecodeHeaderName,   // decode -f shared/mail.trv: the header names r.pdf
    EncodeDefaultName,  // encode -f shared/data.bin: data.trv
};

struct TrapCase {
    std::string name;
    Trap trap;
    SharedFolder folder;
    Run run;
};

std::vector<TrapCase> trapCases() {
    const std::pair<Run, const char*> runs[] = {
        {Run::DecodeTypedOutput, "decode_typed_output"},
        {Run::DecodeHeaderName, "decode_f_header_name"},
        {Run::EncodeDefaultName, "encode_f_default_name"},
    };
    std::vector<TrapCase> cases;
    for (const Trap trap : {Trap::Fifo, Trap::LinkToFifo, Trap::LinkToStdout, Trap::LinkToTerminal, Trap::Socket}) {
        for (const auto& [run, runName] : runs) {
            for (const SharedFolder folder : {SharedFolder::Sticky, SharedFolder::Group}) {
                cases.push_back({std::string(nameOf(trap)) + "_" + runName + "_" + nameOf(folder), trap, folder, run});
            }
        }
    }
    return cases;
}

using test::PrintTo;

class PlantedOutputTest : public ::testing::TestWithParam<TrapCase> {
protected:
    void SetUp() override {
        ::chmod(sandbox.path().c_str(), 0755);
        makeSharedFolder(sandbox / "shared", GetParam().folder);
        writeFile(sandbox / "shared/data.bin", "the victim's data\n");
        writeFile(sandbox / "shared/decoded", kDecoded);
        EncodeOptions named;
        named.name = "r.pdf";
        encodeFile(sandbox / "shared/decoded", Destination::file(sandbox / "shared/mail.trv"), named);
        ::unlink((sandbox / "shared/decoded").c_str());
    }

    std::vector<std::string> arguments() const {
        switch (GetParam().run) {
            case Run::DecodeTypedOutput: return {"decode", "-f", "-o", "shared/r.pdf", "shared/mail.trv"};
            case Run::DecodeHeaderName: return {"decode", "-f", "shared/mail.trv"};
            case Run::EncodeDefaultName: return {"encode", "-f", "shared/data.bin"};
        }
        return {};
    }

    std::string output() const {
        return sandbox / (GetParam().run == Run::EncodeDefaultName ? "shared/data.trv" : "shared/r.pdf");
    }

    TempFolder sandbox;
};

TEST_P(PlantedOutputTest, NothingReachesWhatAnotherUserPlanted) {
    const TrapCase& c = GetParam();
    PlantedTrap trap(c.trap, output());
    ChildSetup victim;
    victim.workingFolder = sandbox.path();
    victim.pipedOutput = true;  // as "decode ... | less": what /proc/self/fd/1 would reach

    const ChildResult r = runCli(arguments(), victim);

    EXPECT_EQ(trap.heard(), "") << "the planted FIFO got the bytes";
    EXPECT_EQ(r.out, "") << "the bytes went to standard output";
    const struct stat st = lstatOf(output());
    const std::string shown = output().substr(sandbox.path().size() + 1);
    switch (c.trap) {
        case Trap::Fifo:
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_EQ(r.err, "tarvinel-cli: " + shown + ": a FIFO that belongs to another user; not written\n");
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Trap::Socket:
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_EQ(r.err, "tarvinel-cli: " + shown + ": a socket, not a regular file; not written\n");
            EXPECT_TRUE(S_ISSOCK(st.st_mode));
            break;
        default:
            // The link gives way to the output, a file of the victim's.
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_uid, 0u);
            // Read only a file: through a link, the test would wait at the FIFO.
            if (S_ISREG(st.st_mode) && c.run != Run::EncodeDefaultName) {
                EXPECT_EQ(readFile(output()), kDecoded);
            }
            break;
    }
    for (const std::string& name : listFolder(sandbox / "shared"))
        EXPECT_NE(name[0], '.') << "a temporary was left: " << name;
}

INSTANTIATE_TEST_SUITE_P(Traps, PlantedOutputTest, ::testing::ValuesIn(trapCases()), test::byName);

// ---- what the user names and owns ---------------------------------------

class OwnSpecialOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(folder / "decoded", kDecoded);
        EncodeOptions named;
        named.name = "r.pdf";
        encodeFile(folder / "decoded", Destination::file(folder / "mail.trv"), named);
    }

    TempFolder folder;
};

TEST_F(OwnSpecialOutputTest, DevNullAndTheUsersOwnFifoAreWrittenInto) {
    const ChildResult toNull = runCli({"decode", "-o", "/dev/null", folder / "mail.trv"});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    EXPECT_TRUE(S_ISCHR(lstatOf("/dev/null").st_mode));

    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ChildResult toFifo = runCli({"decode", "-o", fifo, folder / "mail.trv"});
    char heard[256];
    const ssize_t n = ::read(reader, heard, sizeof heard);
    ::close(reader);
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
    EXPECT_EQ(std::string(heard, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), kDecoded);
}

// The header's name is a file beside the text, never a FIFO, even the
// user's own: the user did not choose it.
TEST_F(OwnSpecialOutputTest, AHeadersNameIsNoFifo) {
    ASSERT_EQ(::mkfifo((folder / "r.pdf").c_str(), 0600), 0);
    const int reader = ::open((folder / "r.pdf").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const ChildResult r = runCli({"decode", "-f", folder / "mail.trv"});
    char heard[256];
    EXPECT_LE(::read(reader, heard, sizeof heard), 0);
    ::close(reader);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("r.pdf: a FIFO, not a regular file; not written"), std::string::npos) << r.err;
}

// Nobody reads the FIFO: the run says so and ends, rather than wait for a
// reader that may never come. (The wait below only guards against a hang.)
TEST_F(OwnSpecialOutputTest, AFifoThatNobodyReadsFailsAtOnce) {
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunningCli run({"decode", "-o", fifo, folder / "mail.trv"});
    for (int i = 0; i < 6000 && !run.finished(); ++i) ::usleep(10'000);
    const bool hung = !run.finished();
    const ChildResult r = hung ? run.kill(SIGKILL) : run.wait();
    ASSERT_FALSE(hung) << "waited for a reader";
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "tarvinel-cli: " + fifo + ": a FIFO that nobody reads; not written\n");
    EXPECT_EQ(listFolder(folder.path()), (std::vector<std::string>{"decoded", "fifo", "mail.trv"}));
}

}  // namespace
}  // namespace tarvinel::test

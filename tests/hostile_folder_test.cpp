// Attacks by another user of a shared folder (/tmp), run as they were
// found: a link planted at the output's name, the text's folder swapped for
// a link while a run waits for its input, a temporary read while it fills,
// and replaced files that change hands. Whatever the attack, nothing is
// written outside the intended folder, no link is followed at the output,
// no temporary is readable by others, and owners and groups stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "shared_folder.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVictimContent = "the victim's own file\n";

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// ---- a link planted at the output's name --------------------------------

struct LinkCase {
    const char* name;
    std::vector<std::string> args;  // run in the sandbox
    const char* linkAt;             // the planted link, in shared/
    const char* pointsTo;
    bool replaced;  // true: the link gives way to the output
};

using test::PrintTo;

const LinkCase kLinkCases[] = {
    {"decode_default_with_force", {"decode", "-f", "shared/report.trv"}, "report.bin", "../home/victim", true},
    {"decode_default_without_force", {"decode", "shared/report.trv"}, "report.bin", "../home/victim", false},
    {"decode_explicit_output_with_force",
     {"decode", "-f", "-o", "shared/out.bin", "shared/report.trv"},
     "out.bin",
     "../home/victim",
     true},
    {"decode_explicit_output_without_force",
     {"decode", "-o", "shared/out.bin", "shared/report.trv"},
     "out.bin",
     "../home/victim",
     false},
    {"decode_dangling_link", {"decode", "-f", "shared/report.trv"}, "report.bin", "../home/created", true},
    {"decode_link_to_a_folder",
     {"decode", "-f", "-o", "shared/out.bin", "shared/report.trv"},
     "out.bin",
     "../home",
     true},
    {"encode_default_with_force", {"encode", "-f", "shared/report.bin"}, "report.trv", "../home/victim", true},
    {"encode_default_without_force", {"encode", "shared/report.bin"}, "report.trv", "../home/victim", false},
    {"encode_explicit_output_with_force",
     {"encode", "-f", "-o", "shared/o.trv", "shared/report.bin"},
     "o.trv",
     "../home/victim",
     true},
    {"encode_explicit_output_without_force",
     {"encode", "-o", "shared/o.trv", "shared/report.bin"},
     "o.trv",
     "../home/victim",
     false},
};

class PlantedLinkTest : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override {
        ::chmod(sandbox.path().c_str(), 0755);
        ASSERT_EQ(::mkdir((sandbox / "home").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((sandbox / "shared").c_str(), 0700), 0);
        ::chmod((sandbox / "shared").c_str(), 01777);
        writeFile(sandbox / "home/victim", kVictimContent, 0600);
        writeFile(sandbox / "shared/report.bin", "the report's bytes\n");
        encodeFile(sandbox / "shared/report.bin", Destination::file(sandbox / "shared/report.trv"), EncodeOptions{});
        // Planted by another user: the link is theirs.
        const std::string link = sandbox / "shared/" + GetParam().linkAt;
        ::unlink(link.c_str());
        ChildSetup stranger;
        stranger.uid = kNobody;
        const ChildResult planted =
            runForked([&] { return ::symlink(GetParam().pointsTo, link.c_str()) == 0 ? 0 : 1; }, stranger);
        ASSERT_EQ(planted.exitCode, 0);
    }

    TempFolder sandbox;
};

TEST_P(PlantedLinkTest, TheLinkIsReplacedOrRefusedNeverFollowed) {
    const LinkCase& c = GetParam();
    const Snapshot home = snapshot(sandbox / "home");
    ChildSetup inSandbox;
    inSandbox.workingFolder = sandbox.path();

    const ChildResult r = runCli(c.args, inSandbox);

    const std::string output = sandbox / "shared/" + c.linkAt;
    if (c.replaced) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(isLink(output));
        EXPECT_TRUE(S_ISREG(statOf(output).st_mode));
    } else {
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("exists; use -f to replace it"), std::string::npos) << r.err;
        EXPECT_TRUE(isLink(output));
    }
    EXPECT_EQ(snapshot(sandbox / "home"), home) << "written through the link";
    EXPECT_EQ(readFile(sandbox / "home/victim"), kVictimContent);
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, ::testing::ValuesIn(kLinkCases), test::byName);

// A link to a block device is a link like any other: the disk is never
// opened for writing.
TEST(PlantedLinkToDeviceTest, LinkToABlockDeviceIsReplaced) {
    std::string device;
    for (const char* candidate : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
        if (S_ISBLK(statOf(candidate).st_mode)) {
            device = candidate;
            break;
        }
    }
    if (device.empty()) GTEST_SKIP() << "no block device to point at";
    TempFolder folder;
    writeFile(folder / "data.bin", "bytes\n");
    ASSERT_EQ(::symlink(device.c_str(), (folder / "data.trv").c_str()), 0);

    const ChildResult r = runCli({"encode", "-f", folder / "data.bin"});

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(S_ISREG(statOf(folder / "data.trv").st_mode));
    EXPECT_TRUE(S_ISBLK(statOf(device).st_mode));
}

// ---- the text's folder swapped while the run waits for its input -------------

// The input is a pipe in the shared folder: the run has opened the folder
// and the pipe, and waits for data. Meanwhile the attacker moves the folder
// away and puts a link to the victim's folder in its place. The output
// still goes to the folder the run opened.
TEST(SwappedFolderTest, DefaultOutputStaysInTheFolderTheRunOpened) {
    TempFolder sandbox;
    ASSERT_EQ(::mkdir((sandbox / "home").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((sandbox / "shared").c_str(), 0700), 0);
    ::chmod((sandbox / "shared").c_str(), 0777);
    ASSERT_EQ(::mkfifo((sandbox / "shared/pipe").c_str(), 0666), 0);
    const Snapshot home = snapshot(sandbox / "home");

    RunningCli run({"encode", "--name", "key.pub", sandbox / "shared/pipe"});
    // Returns once the run has opened the pipe.
    const int writer = ::open((sandbox / "shared/pipe").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    fs::rename(sandbox / "shared", sandbox / "moved");
    fs::create_directory_symlink(sandbox / "home", sandbox / "shared");
    ASSERT_EQ(::write(writer, "ssh-ed25519 AAAA attacker\n", 26), 26);
    ::close(writer);
    const ChildResult r = run.wait();

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(exists(sandbox / "moved/pipe.trv"));
    EXPECT_EQ(snapshot(sandbox / "home"), home) << "written into the swapped-in folder";
}

// A decode's default output goes beside its text; a pipe is beside nothing
// the user chose, so decoding one needs an explicit OUTPUT.
TEST(SwappedFolderTest, DecodingAPipeNeedsAnOutput) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0);
    RunningCli run({"decode", folder / "pipe"});
    // Should the run read the pipe after all, it gets an empty text.
    while (!run.finished()) {
        const int writer = ::open((folder / "pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    const ChildResult r = run.wait();
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("needs -o FILE or -c"), std::string::npos) << r.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "wrote something";
}

// ---- a temporary read by another user while it fills -------------------------

std::string temporaryIn(const std::string& folder, const std::string& output) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("." + output + ".")) return entry.path().string();
    }
    return {};
}

// A private file being replaced: while the new content fills its temporary,
// the run is stopped and another user tries to read the temporary.
TEST(PrivateTemporaryTest, NobodyElseReadsTheTemporaryOfAPrivateFile) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string secret = randomBytes(96u << 20, 5);
    writeFile(folder / "secret.bin", secret);
    encodeFile(folder / "secret.bin", Destination::file(folder / "secret.trv"), EncodeOptions{});
    writeFile(folder / "secret.bin", "old secret\n", 0600);
    ::chmod((folder / "secret.bin").c_str(), 0600);

    RunningCli run({"decode", "-f", "-o", folder / "secret.bin", folder / "secret.trv"});
    std::string temporary;
    while (temporary.empty() && !run.finished()) temporary = temporaryIn(folder.path(), "secret.bin");
    ASSERT_FALSE(temporary.empty()) << "the run ended before its temporary was seen";
    ::kill(run.pid(), SIGSTOP);
    ChildSetup stranger;
    stranger.uid = kNobody;
    const ChildResult peek = runForked(
        [&] {
            const int fd = ::open(temporary.c_str(), O_RDONLY);
            return fd < 0 && errno == EACCES ? 0 : 1;
        },
        stranger);
    const mode_t temporaryMode = statOf(temporary).st_mode & 07777;
    ::kill(run.pid(), SIGCONT);
    const ChildResult r = run.wait();

    EXPECT_EQ(peek.exitCode, 0) << "another user opened the temporary";
    EXPECT_EQ(temporaryMode, 0600u);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(statOf(folder / "secret.bin").st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(folder / "secret.bin"), secret);
}

// ---- owners and groups of replaced files -------------------------------------

struct OwnerCase {
    const char* name;
    mode_t folderMode;
    uid_t fileUid;
    gid_t fileGid;
    mode_t fileMode;
    int runAs;                  // -1: root
    std::vector<gid_t> groups;  // of the running user
    bool replaced;
    uid_t uid;  // afterwards
    gid_t gid;
    mode_t mode;
};

const OwnerCase kOwnerCases[] = {
    // The team keeps its file; no other group gains access.
    {"member_keeps_the_group", 0777, 0, kTeam, 0660, kNobody, {kTeam}, true, kNobody, kTeam, 0660},
    // The writer cannot give the file to the team: nobody else gets access.
    {"outsider_cannot_keep_the_group", 0777, 0, kTeam, 0666, kNobody, {}, true, kNobody, kNobody, 0600},
    {"root_keeps_owner_and_group", 0755, kNobody, kTeam, 0640, -1, {}, true, kNobody, kTeam, 0640},
    // The other user would own, and could change, what root wrote.
    {"root_spares_another_users_file_in_a_shared_folder",
     01777,
     kNobody,
     kNobody,
     0777,
     -1,
     {},
     false,
     kNobody,
     kNobody,
     0777},
};

class ReplacedOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(ReplacedOwnerTest, OwnerGroupAndModeFollowTheRules) {
    const OwnerCase& c = GetParam();
    TempFolder sandbox;
    ::chmod(sandbox.path().c_str(), 0755);
    const std::string folder = sandbox / "f";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/data.bin", "the new content\n");
    encodeFile(folder + "/data.bin", Destination::file(folder + "/data.trv"), EncodeOptions{});
    ::chmod((folder + "/data.trv").c_str(), 0644);
    const std::string target = folder + "/target";
    writeFile(target, "the old content\n");
    ASSERT_EQ(::chown(target.c_str(), c.fileUid, c.fileGid), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

    ChildSetup setup;
    setup.uid = c.runAs;
    setup.groups = c.groups;
    const ChildResult r = runCli({"decode", "-f", "-o", target, folder + "/data.trv"}, setup);

    const struct stat st = statOf(target);
    if (c.replaced) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(target), "the new content\n");
    } else {
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(target), "the old content\n");
    }
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
}

INSTANTIATE_TEST_SUITE_P(Owners, ReplacedOwnerTest, ::testing::ValuesIn(kOwnerCases), test::byName);

}  // namespace
}  // namespace tarvinel::test

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "atomic_output.hpp"
#include "codec_test_support.hpp"
#include "shared_folder.hpp"
#include "unfinished_outputs.hpp"

namespace tarvinel {
namespace {

using detail::AtomicOutput;
using detail::kListedOutputsMax;

class AtomicOutputTest : public test::FolderTest {
protected:
    void writeAll(const std::string& target, const std::string& bytes) {
        AtomicOutput out(Destination::file(target));
        out.write(bytes.data(), bytes.size());
        out.commit();
    }

    std::optional<ErrorCode> failureCode(const std::string& target) {
        try {
            AtomicOutput out(Destination::file(target));
        } catch (const EInOutError& e) {
            return e.code();
        }
        return std::nullopt;
    }
};

TEST_F(AtomicOutputTest, NewFileGetsTheUsualPermissions) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const test::UmaskGuard guard(mask);
        const std::string target = path("new.trv");
        ::unlink(target.c_str());
        writeAll(target, "content");
        EXPECT_EQ(test::readFile(target), "content");
        EXPECT_EQ(test::statOf(target).st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(entries(), std::vector<std::string>{"new.trv"});
    }
}

TEST_F(AtomicOutputTest, ReplacedFileKeepsItsPermissions) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0200}}) {
        SCOPED_TRACE(mode);
        const std::string target = makeFile("old.bin", "old content, longer than the new");
        ::chmod(target.c_str(), mode);
        writeAll(target, "new");
        EXPECT_EQ(test::readFile(target), "new");
        EXPECT_EQ(test::statOf(target).st_mode & 07777, mode);
        EXPECT_EQ(entries(), std::vector<std::string>{"old.bin"});
    }
}

TEST_F(AtomicOutputTest, ReplacedFileDropsSetIdAndStickyBits) {
    const std::string target = makeFile("tool", "old program");
    ::chmod(target.c_str(), 06755);
    writeAll(target, "new");
    EXPECT_EQ(test::statOf(target).st_mode & 07777, 0755);
}

TEST_F(AtomicOutputTest, TargetUntouchedUntilCommitAndTemporaryInItsFolder) {
    const std::string target = makeFile("out.trv", "before");
    {
        AtomicOutput out(Destination::file(target));
        out.write("after", 5);
        EXPECT_EQ(test::readFile(target), "before");
        EXPECT_EQ(out.temporaryName().substr(0, 9), ".out.trv.");
        EXPECT_EQ(entries().size(), 2u);
        // Nobody else may read the content before it is complete, whatever
        // the umask and the mode the target will get.
        EXPECT_EQ(test::statOf(path(out.temporaryName())).st_mode & 07777, 0600u);
        out.commit();
    }
    EXPECT_EQ(test::readFile(target), "after");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.trv"});
}

// A new output takes no name in its folder until it is complete, and is
// private while it fills, whatever mode it will get.
TEST_F(AtomicOutputTest, ANewOutputHasNoNameInItsFolderUntilTheCommit) {
    const test::UmaskGuard guard(022);
    {
        AtomicOutput out(Destination::newFile(path("new.trv")));
        out.write("content", 7);
        EXPECT_TRUE(out.temporaryName().empty());
        const std::vector<std::string> filling = test::unnamedFilesOpenIn(::getpid(), folder(), true);
        ASSERT_EQ(filling.size(), 1u);
        EXPECT_EQ(test::statOf(filling.front()).st_mode & 07777, 0600u);
        out.finishWriting();
        EXPECT_TRUE(entries().empty());
        out.commit();
    }
    EXPECT_EQ(test::readFile(path("new.trv")), "content");
    EXPECT_EQ(test::statOf(path("new.trv")).st_mode & 07777, 0644u);
    EXPECT_EQ(entries(), std::vector<std::string>{"new.trv"});
    EXPECT_TRUE(test::unnamedFilesOpenIn(::getpid(), folder()).empty());
}

// With leave to replace, a file that appears at a new output's path while
// it fills is replaced at the commit, as one found there at the start is.
TEST_F(AtomicOutputTest, AFileAppearingAtAReplaceableOutputIsReplaced) {
    const std::string target = path("out.bin");
    AtomicOutput out(Destination::file(target));
    out.write("ours", 4);
    test::writeFile(target, "theirs");
    out.commit();
    EXPECT_EQ(test::readFile(target), "ours");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicOutputTest, DestroyedWithoutCommitLeavesNothing) {
    const std::string target = makeFile("out.trv", "before");
    {
        AtomicOutput out(Destination::file(target));
        out.write("half", 4);
    }
    EXPECT_EQ(test::readFile(target), "before");
    {
        AtomicOutput out(Destination::file(path("fresh.trv")));
        out.write("half", 4);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"out.trv"});
}

// What a signal handler does before the process ends at once: the
// temporaries of the outputs under way go, whatever else is in the folder
// stays, outputs already in place among it. An output in place leaves the
// list, and more outputs than the list holds are still written and removed
// as usual.
TEST_F(AtomicOutputTest, AProcessEndingAtOnceRemovesOnlyTheTemporariesUnderWay) {
    const std::string kept = makeFile("kept.trv", "before");
    // Alive to the end: its place on the list ends with the commit.
    AtomicOutput done(Destination::file(path("done.trv")));
    done.write("done", 4);
    done.commit();
    // Outputs that replace files, which fill named temporaries.
    std::vector<std::string> replaced;
    while (replaced.size() < kListedOutputsMax + 9)
        replaced.push_back(makeFile("many" + std::to_string(replaced.size()), "old"));
    std::vector<std::unique_ptr<AtomicOutput>> underWay;
    underWay.push_back(std::make_unique<AtomicOutput>(Destination::file(kept)));
    for (const std::string& file : replaced)
        underWay.push_back(std::make_unique<AtomicOutput>(Destination::file(file)));
    for (const auto& out : underWay) out->write("half", 4);
    const auto temporaries = [&] {
        const auto names = entries();
        return std::count_if(names.begin(), names.end(), [](const std::string& name) { return name[0] == '.'; });
    };
    ASSERT_EQ(temporaries(), static_cast<std::ptrdiff_t>(underWay.size()));

    removeUnfinishedOutputs();
    EXPECT_EQ(temporaries(), static_cast<std::ptrdiff_t>(underWay.size() - kListedOutputsMax));
    EXPECT_FALSE(test::exists(path(underWay.front()->temporaryName())));
    EXPECT_EQ(test::readFile(kept), "before");
    EXPECT_EQ(test::readFile(path("done.trv")), "done");

    underWay.clear();
    for (const std::string& file : replaced) EXPECT_EQ(test::readFile(file), "old");
    EXPECT_EQ(entries().size(), 2 + replaced.size()) << "a temporary was left";
}

TEST_F(AtomicOutputTest, RefusedTargets) {
    const std::string readOnly = makeFile("ro.trv", "keep");
    ::chmod(readOnly.c_str(), 0444);
    ::mkdir(path("sub").c_str(), 0755);
    EXPECT_EQ(failureCode(readOnly), ErrorCode::AccessDenied);
    EXPECT_EQ(failureCode(path("sub")), ErrorCode::AccessDenied);
    EXPECT_EQ(failureCode(path("sub/")), ErrorCode::AccessDenied);
    EXPECT_EQ(failureCode(path("missing/out.trv")), ErrorCode::InvalidFilename);
    ::mknod(path("block").c_str(), S_IFBLK | 0600, ::makedev(7, 250));
    if (test::exists(path("block"))) {
        // Only root may make one; a rename would replace the device node.
        EXPECT_EQ(failureCode(path("block")), ErrorCode::NeverAnOutput);
        ::unlink(path("block").c_str());
    }
    EXPECT_EQ(failureCode(""), ErrorCode::InvalidFilename);
    EXPECT_EQ(test::readFile(readOnly), "keep");
    EXPECT_EQ(entries(), (std::vector<std::string>{"ro.trv", "sub"}));
}

// A new file never replaces anything: what is at the path when the output
// is opened, or what appears there before the commit, stays as it is.
TEST_F(AtomicOutputTest, NewFileNeverReplacesWhatIsAtItsPath) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;  // puts something at the path
        bool beforeOpening;
    };
    const auto file = [](const std::string& at) { test::writeFile(at, "theirs"); };
    const auto danglingLink = [](const std::string& at) { ASSERT_EQ(::symlink("nowhere.bin", at.c_str()), 0); };
    const auto folder = [](const std::string& at) { ::mkdir(at.c_str(), 0755); };
    const std::vector<Case> cases{
        {"file before opening", file, true},
        {"dangling link before opening", danglingLink, true},
        {"folder before opening", folder, true},
        {"file during the run", file, false},
        {"dangling link during the run", danglingLink, false},
        {"folder during the run", folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path("out.bin");
        test::removeTree(target);
        if (c.beforeOpening) {
            c.plant(target);
            try {
                AtomicOutput out(Destination::newFile(target));
                ADD_FAILURE() << "opened";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), ErrorCode::OutputExists);
                EXPECT_EQ(e.path(), target);
            }
        } else {
            try {
                AtomicOutput out(Destination::newFile(target));
                out.write("ours", 4);
                c.plant(target);
                out.commit();
                ADD_FAILURE() << "committed";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), ErrorCode::OutputExists);
            }
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"}) << "a temporary was left";
        struct stat st {};
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(test::readFile(target), "theirs");
        }
    }

    test::removeTree(path("out.bin"));
    AtomicOutput out(Destination::newFile(path("out.bin")));
    out.write("ours", 4);
    out.commit();
    EXPECT_EQ(test::readFile(path("out.bin")), "ours");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

// A link at the target is never followed: someone who may write the
// folder could point it at any file the caller may write. Replacing puts
// the new file in the link's place and leaves what it pointed to alone.
TEST_F(AtomicOutputTest, ReplacesASymbolicLinkAndLeavesItsTargetAlone) {
    ::mkdir(path("real").c_str(), 0755);
    const std::string real = makeFile("real/data.bin", "old");
    struct Case {
        const char* link;
        std::string pointsTo;
    };
    const Case cases[] = {
        {"to-a-file", "real/data.bin"},
        {"to-a-missing-file", "real/later.bin"},
        {"to-a-missing-folder", "missing/out.trv"},
        {"to-a-folder", "real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(::symlink(c.pointsTo.c_str(), path(c.link).c_str()), 0);
        writeAll(path(c.link), "new");
        struct stat st {};
        ASSERT_EQ(::lstat(path(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(test::readFile(path(c.link)), "new");
    }
    EXPECT_EQ(test::readFile(real), "old");
    EXPECT_EQ(test::listFolder(path("real")), std::vector<std::string>{"data.bin"});
}

// A link is never followed to a FIFO, a device or a descriptor either,
// not even at a name the user gave: whoever made it chose where the bytes
// would go. It gives way to a file, and nothing reaches what it led to.
TEST_F(AtomicOutputTest, ALinkToAFifoDeviceOrDescriptorIsReplacedNotFollowed) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const int ear = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ear, 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0);
    struct Case {
        const char* link;
        std::string pointsTo;
    };
    const Case cases[] = {
        {"to-a-fifo", path("fifo")},
        {"to-dev-null", "/dev/null"},
        {"to-a-pipe-we-hold", "/proc/self/fd/" + std::to_string(pipe[1])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(::symlink(c.pointsTo.c_str(), path(c.link).c_str()), 0);
        writeAll(path(c.link), "not for them");
        struct stat st {};
        ASSERT_EQ(::lstat(path(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Read only a file: through the link, the test would wait at the FIFO.
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(test::readFile(path(c.link)), "not for them");
        }
    }
    char byte;
    EXPECT_LE(::read(ear, &byte, 1), 0) << "the FIFO got bytes";
    EXPECT_LT(::read(pipe[0], &byte, 1), 0) << "the pipe got bytes";
    ::close(ear);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_TRUE(S_ISFIFO(test::statOf(path("fifo")).st_mode));
}

// A FIFO, socket or device at the output: only what the user named and
// owns (or root does, as /dev/null) is written into; the rest is refused
// before anything is written, and nothing is left behind.
TEST_F(AtomicOutputTest, WhichFifosAndDevicesAreWrittenInto) {
    enum class At { OwnFifo, NobodysFifo, RootsNullDevice, NobodysNullDevice, Socket };
    struct Case {
        const char* name;
        At at;
        bool namedByUser;
        std::optional<ErrorCode> refused;
    };
    const Case cases[] = {
        {"own FIFO, named", At::OwnFifo, true, std::nullopt},
        {"own FIFO, a header's name", At::OwnFifo, false, ErrorCode::SpecialFileNotNamed},
        {"another user's FIFO, named", At::NobodysFifo, true, ErrorCode::OthersSpecialFile},
        {"another user's FIFO, a header's name", At::NobodysFifo, false, ErrorCode::OthersSpecialFile},
        {"root's device, named", At::RootsNullDevice, true, std::nullopt},
        {"root's device, a header's name", At::RootsNullDevice, false, ErrorCode::SpecialFileNotNamed},
        {"another user's device, named", At::NobodysNullDevice, true, ErrorCode::OthersSpecialFile},
        {"a socket, named", At::Socket, true, ErrorCode::NeverAnOutput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path("out");
        test::removeTree(target);
        int ear = -1;
        switch (c.at) {
            case At::OwnFifo:
            case At::NobodysFifo:
                ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
                ear = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                break;
            case At::RootsNullDevice:
            case At::NobodysNullDevice:
                if (::mknod(target.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) continue;  // only root may
                break;
            case At::Socket: {
                const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                ASSERT_LT(target.size(), sizeof address.sun_path);
                target.copy(address.sun_path, target.size());
                ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                ::close(socket);
                break;
            }
        }
        if (c.at == At::NobodysFifo || c.at == At::NobodysNullDevice) {
            ASSERT_EQ(::chown(target.c_str(), test::kNobody, test::kNobody), 0);
        }
        const struct stat before = test::statOf(target);
        const Destination destination =
            c.namedByUser ? Destination::file(target) : Destination{target, -1, true, -1, false};
        try {
            AtomicOutput out(destination);
            out.write("bytes", 5);
            out.commit();
            EXPECT_FALSE(c.refused) << "written";
        } catch (const ESpecialOutput& e) {
            EXPECT_EQ(e.code(), c.refused);
            EXPECT_EQ(e.path(), target);
        }
        if (ear >= 0) {
            char heard[8];
            EXPECT_EQ(::read(ear, heard, sizeof heard), c.refused ? 0 : 5);
            ::close(ear);
        }
        EXPECT_EQ(test::statOf(target).st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(entries(), std::vector<std::string>{"out"}) << "a temporary was left";
    }
}

// Opening a FIFO nobody reads would wait for a reader that may never come:
// the run fails at once instead. (The alarm only ends a child that hangs.)
TEST_F(AtomicOutputTest, AFifoThatNobodyReadsFailsAtOnce) {
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const test::ChildResult child = test::runForked([&] {
        ::alarm(60);
        try {
            AtomicOutput out(Destination::file(fifo));
        } catch (const ESpecialOutput& e) {
            return e.code() == ErrorCode::NoReader && e.kind() == FileKind::Fifo ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    EXPECT_EQ(child.signal, 0) << "waited for a reader";
    EXPECT_EQ(entries(), std::vector<std::string>{"fifo"});
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N are links to what the process
// holds open. When that is a regular file (a shell's "> out" or ">> log"),
// the bytes go to the descriptor as the shell opened it, and the link is
// never replaced by a file of ours.
TEST_F(AtomicOutputTest, ANameOfAnOpenDescriptorIsWrittenThroughThatDescriptor) {
    const std::string log = path("log.txt");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "before|", 7), 7);
    for (const std::string& name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        writeAll(name, name + "|");
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_GE(::fcntl(fd, F_GETFD), 0) << "the descriptor stays open";
    }
    ::close(fd);
    EXPECT_EQ(test::readFile(log),
              "before|/dev/fd/" + std::to_string(fd) + "|/proc/self/fd/" + std::to_string(fd) + "|");
    EXPECT_EQ(entries(), std::vector<std::string>{"log.txt"});
}

TEST_F(AtomicOutputTest, DescriptorIsWrittenStraightAndLeftOpen) {
    const std::string file = path("fd.out");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
        AtomicOutput out(Destination::descriptor(fd));
        out.write("abc", 3);
        EXPECT_EQ(test::readFile(file), "abc");
        EXPECT_TRUE(out.temporaryName().empty());
    }
    EXPECT_EQ(::write(fd, "d", 1), 1);
    ::close(fd);
    EXPECT_EQ(test::readFile(file), "abcd");
}

TEST_F(AtomicOutputTest, ExistingFifoIsWrittenNotReplaced) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Open for reading before the run opens it: a FIFO nobody reads is
    // refused. The bytes wait in the pipe until they are read.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    writeAll(fifo, "through the pipe");
    char received[64];
    const ssize_t n = ::read(reader, received, sizeof received);
    ::close(reader);
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(test::statOf(fifo).st_mode));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

TEST_F(AtomicOutputTest, WriteFailureIsDiskFullAndRemovesTheTemporary) {
    const std::string target = makeFile("out.trv", "before");
    test::ChildSetup smallFiles;
    smallFiles.fileSizeLimit = 4096;
    const test::ChildResult child = test::runForked(
        [&] {
            try {
                AtomicOutput out(Destination::file(target));
                const std::string block(100000, 'z');
                out.write(block.data(), block.size());
                out.commit();
            } catch (const EInOutError& e) {
                return test::exitStatusFor(e.code());
            }
            return 0;
        },
        smallFiles);
    EXPECT_EQ(child.exitCode, test::exitStatusFor(ErrorCode::DiskFull)) << child.err;
    EXPECT_EQ(test::readFile(target), "before");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.trv"});
}

}  // namespace
}  // namespace tarvinel

namespace tarvinel {
namespace {

// Without leave to replace, a name the user gave of a device or of a
// descriptor the process holds is still written into: that replaces no
// file. The same name taken from a header is only ever a new file.
TEST(NamedDeviceTest, WrittenIntoWithoutLeaveToReplace) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::string descriptorName = "/dev/fd/" + std::to_string(ends[1]);
    for (const std::string& name : {std::string{"/dev/null"}, descriptorName}) {
        SCOPED_TRACE(name);
        AtomicOutput out(Destination::newFile(name));
        out.write("ours", 4);
        out.commit();
    }
    ::close(ends[1]);
    char got[8] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 4);
    EXPECT_EQ(std::string(got), "ours");
    ::close(ends[0]);

    const int dev = ::open("/dev", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dev, 0);
    try {
        AtomicOutput out(Destination::inFolder(dev, "null", false));
        ADD_FAILURE() << "a header's name was written into a device";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.code(), ErrorCode::OutputExists);
    }
    ::close(dev);
}

// A batch flushes each folder once, whichever descriptor names it; the
// outputs are in place before.
TEST(FolderFlushesTest, EachFolderIsFlushedOnceForTheBatch) {
    test::TempFolder one;
    test::TempFolder other;
    FolderFlushes flushes;
    const int oneAgain = ::open(one.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(oneAgain, 0);
    const auto write = [&](Destination destination) {
        destination.folderFlushes = &flushes;
        AtomicOutput out(destination);
        out.write("x", 1);
        out.commit();
    };
    write(Destination::file(one / "a"));
    write(Destination::inFolder(oneAgain, "b", false));
    write(Destination::file(other / "c"));
    EXPECT_EQ(flushes.pending(), 2u);
    EXPECT_EQ(test::listFolder(one.path()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(test::readFile(other / "c"), "x");
    flushes.flush();
    EXPECT_EQ(flushes.pending(), 0u);
    ::close(oneAgain);
}

}  // namespace
}  // namespace tarvinel

#include "atomic_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>

#include "os_error.hpp"
#include "special_output.hpp"

namespace tarvinel::detail {
namespace {

constexpr std::size_t kMaxTempStem = 64;

std::atomic<CommitHook> commitHook{nullptr};

std::string randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string s(6, 'x');
    for (char& c : s) c = kChars[engine() % (sizeof(kChars) - 1)];
    return s;
}

std::string nameAfterLastSlash(const std::string& path) { return path.substr(folderPart(path).size()); }

// The process's file-creation mask. Read from /proc, because umask() can
// only read it by changing it, which races with other threads creating files.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// What the kernel refuses to let anyone but the owner replace in a sticky
// folder everyone may write (its protected_regular rule), refused here for
// root too: another user's file there would otherwise keep its owner, who
// could then change what root wrote.
bool othersFileInSharedFolder(const struct stat& file, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && file.st_uid != ::geteuid() && file.st_uid != folder.st_uid;
}

// The descriptor a path such as /dev/stdout or /proc/self/fd/3 stands for.
// Those names are links the kernel makes to whatever the process already
// holds open: "OUTPUT /dev/stdout >> log" means the descriptor the shell
// set up (append included), and replacing the link itself would put a file
// in /dev. Empty when the path is no such name or the descriptor is closed.
std::optional<int> openDescriptorNamedBy(const std::string& path) {
    static constexpr std::string_view kStandardNames[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    static constexpr std::string_view kDescriptorFolders[] = {"/dev/fd/", "/proc/self/fd/"};
    std::optional<int> fd;
    for (int i = 0; i < 3; ++i) {
        if (path == kStandardNames[i]) fd = i;
    }
    for (const std::string_view folder : kDescriptorFolders) {
        if (fd || !path.starts_with(folder)) continue;
        const std::string_view digits = std::string_view(path).substr(folder.size());
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc{} && end == digits.data() + digits.size() && !digits.empty()) fd = value;
    }
    if (fd && ::fcntl(*fd, F_GETFD) < 0) return std::nullopt;
    return fd;
}

}  // namespace

void setCommitHookForTesting(CommitHook hook) noexcept { commitHook.store(hook); }

AtomicOutput::AtomicOutput(const Destination& destination, std::optional<mode_t> inputMode)
    // Execution is no right of a text, nor of the bytes decoded from one.
    : newFileMode_(inputMode.value_or(0666) & 0666) {
    if (destination.fd >= 0) {
        fd_ = destination.fd;
        return;
    }
    const bool shownAsGiven = destination.folderFd >= 0 && !destination.shownAs.empty();
    path_ = shownAsGiven ? destination.shownAs : destination.path;
    mayReplace_ = destination.mayReplace;
    namedByUser_ = destination.namedByUser;
    // A header's name never leads to a descriptor: only the user means one.
    if (namedByUser_ && destination.folderFd < 0 && writeToOpenDescriptor()) return;
    folderFlushes_ = destination.folderFlushes;
    try {
        openFolder(destination);
        openTarget();
    } catch (...) {
        if (ownsFd_ && fd_ >= 0) ::close(fd_);
        if (ownsFolderFd_) ::close(folderFd_);
        throw;
    }
}

bool AtomicOutput::writeToOpenDescriptor() {
    const std::optional<int> fd = openDescriptorNamedBy(path_);
    if (!fd) return false;
    struct stat st {};
    if (::fstat(*fd, &st) != 0) throwOsError(errno, path_);
    if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode))
        throw EInOutError(ErrorCode::AccessDenied, path_, S_ISDIR(st.st_mode) ? EISDIR : 0);
    fd_ = *fd;
    return true;
}

void AtomicOutput::openFolder(const Destination& destination) {
    if (destination.folderFd >= 0) {
        name_ = destination.path;
        if (name_.empty() || name_.find('/') != std::string::npos)
            throw EInOutError(ErrorCode::InvalidFilename, path_, ENOENT);
        folderFd_ = destination.folderFd;
        return;
    }
    if (path_.empty()) throw EInOutError(ErrorCode::InvalidFilename, path_, ENOENT);
    name_ = nameAfterLastSlash(path_);
    if (name_.empty() || name_ == "." || name_ == "..") {
        // The path names a folder, or nothing.
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) throw EInOutError(ErrorCode::AccessDenied, path_, EISDIR);
        throwOsError(errno, path_);
    }
    const std::string folder = folderPart(path_);
    // O_PATH: a folder we may enter and write but not list is still usable.
    folderFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) throwOsError(errno, path_);
    ownsFolderFd_ = true;
}

void AtomicOutput::openTarget() {
    // Each look is followed by an open that checks it saw right; what took
    // the place of a FIFO meanwhile is looked at again.
    constexpr int kLooks = 3;
    for (int look = 0; look < kLooks; ++look) {
        if (openedTarget()) return;
    }
    throwOsError(EAGAIN, path_);
}

// False when the target changed between the look and the open.
bool AtomicOutput::openedTarget() {
    struct stat st {};
    if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) throwOsError(errno, path_);
        createTemporary(true);
        return true;
    }
    // A link, even a dangling one, is something at the path. Writing into
    // a FIFO or device the user named replaces nothing.
    const bool writtenInto = namedByUser_ && isSpecialFile(st.st_mode);
    if (!mayReplace_ && !writtenInto) throw EInOutError(ErrorCode::OutputExists, path_, EEXIST);
    if (S_ISDIR(st.st_mode)) throw EInOutError(ErrorCode::AccessDenied, path_, EISDIR);
    if (isSpecialFile(st.st_mode)) {
        // A rename would put a file where the user means the FIFO or device.
        fd_ = openSpecialOutput(folderFd_, name_, st, namedByUser_, path_);
        ownsFd_ = fd_ >= 0;
        return ownsFd_;
    }
    // A link is itself replaced, whatever it leads to.
    if (S_ISREG(st.st_mode)) checkReplaceable(st);
    createTemporary(false);
    return true;
}

void AtomicOutput::checkReplaceable(const struct stat& target) {
    // The mode bits are checked as well as access(): a privileged user
    // passes access() even for a file nobody may write.
    // A read-only file system says so, rather than blame the file's rights.
    if (::faccessat(folderFd_, name_.c_str(), W_OK, 0) != 0) throwOsError(errno, path_);
    if ((target.st_mode & 0222) == 0) throw EInOutError(ErrorCode::AccessDenied, path_, EACCES);
    struct stat folder {};
    if (::fstat(folderFd_, &folder) != 0) throwOsError(errno, path_);
    if (othersFileInSharedFolder(target, folder)) throw EInOutError(ErrorCode::AccessDenied, path_, EACCES);
    replacing_ = true;
    // Permission bits only: new content must not inherit set-user-ID,
    // set-group-ID or sticky bits.
    replaced_ = {static_cast<mode_t>(target.st_mode & 0777), target.st_uid, target.st_gid};
}

void AtomicOutput::createTemporary(bool targetIsFree) {
    if (targetIsFree && createUnnamedTemporary()) return;
    createNamedTemporary([this](const std::string& candidate) {
        // Readable by nobody else while it fills: its final mode is set at
        // the commit, when the content is complete.
        fd_ = ::openat(folderFd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) ownsFd_ = true;
        return fd_;
    });
}

namespace {

// An unnamed file is linked in through its /proc/self/fd name, which needs
// /proc; without it the temporary gets a name.
bool unnamedFilesLinkable() {
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

std::string descriptorName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

// A new output takes no name in the folder until it is complete: nothing
// is left behind however the process ends, even killed, and the folder
// changes once per output rather than three times, which makes many small
// outputs cheaper to flush. False where the file system or kernel has no
// unnamed files, or on any other refusal, which the named temporary then
// meets and reports.
bool AtomicOutput::createUnnamedTemporary() {
    if (!unnamedFilesLinkable()) return false;
    fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    ownsFd_ = true;
    unnamed_ = true;
    return true;
}

// `makeAt(candidate)` makes the temporary under that name and gives its
// descriptor, or -1 with errno; EEXIST tries another name.
void AtomicOutput::createNamedTemporary(const std::function<int(const std::string&)>& makeAt) {
    unfinished_.createListed(folderFd_, [&] {
        std::string stem = name_;
        if (stem.size() > kMaxTempStem) stem.resize(kMaxTempStem);
        for (int attempt = 0;; ++attempt) {
            std::string candidate = "." + stem + "." + randomSuffix();
            if (makeAt(candidate) >= 0) {
                temp_ = candidate;
                return candidate;
            }
            if (errno != EEXIST || attempt == 100) throwOsError(errno, path_);
        }
    });
}

AtomicOutput::~AtomicOutput() {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlinkat(folderFd_, temp_.c_str(), 0);
    // Withdrawn once the temporary is gone and while its folder is open.
    unfinished_.withdraw();
    if (ownsFolderFd_) ::close(folderFd_);
}

void AtomicOutput::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwOsError(errno, path_);
        }
        if (n == 0) throwOsError(ENOSPC, path_);
        p += n;
        size -= static_cast<std::size_t>(n);
        written_ += n;
    }
    startWriteBack();
}

// The flush at the commit waits for every byte still in memory; started
// on the way, the disk takes the bytes while the run makes the next ones
// (and, with a checksum, while the hash catches up), and the commit waits
// for the last stretch alone. Only a temporary of ours is worth it: a
// FIFO, a device or a caller's descriptor is not flushed at all.
void AtomicOutput::startWriteBack() {
    constexpr off_t kStretch = off_t{8} << 20;
    if ((temp_.empty() && !unnamed_) || written_ - writtenBack_ < kStretch) return;
    ::sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
    writtenBack_ = written_;
}

void AtomicOutput::setOwnerAndMode() {
    // No more open than the input: the text of a private key stays private.
    mode_t mode = newFileMode_ & ~currentUmask();
    if (replacing_) {
        mode = replaced_.mode;
        // Owner and group where we may set them (only root gives a file
        // away); at least the group. Where even the group cannot be kept,
        // the file's group would be ours: it gets no access, nor do others.
        if (::fchown(fd_, replaced_.uid, replaced_.gid) != 0 &&
            ::fchown(fd_, static_cast<uid_t>(-1), replaced_.gid) != 0) {
            mode &= 0700;
        }
    }
    if (::fchmod(fd_, mode) != 0) throwOsError(errno, path_);
}

void AtomicOutput::finishWriting() {
    if (finished_ || (temp_.empty() && !unnamed_)) return;
    setOwnerAndMode();
    if (::fsync(fd_) != 0) throwOsError(errno, path_);
    // An unnamed file is linked in through its descriptor.
    if (!unnamed_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throwOsError(errno, path_);
    }
    finished_ = true;
}

void AtomicOutput::commit() {
    if (committed_) return;
    if (!temp_.empty() || unnamed_) {
        finishWriting();
        putInPlace();
        UnfinishedOutput::notePutInPlace();
        unfinished_.withdraw();
        committed_ = true;
        temp_.clear();
        if (const CommitHook hook = commitHook.load()) hook();
        // Makes the new name durable. The content is already in place, so
        // a folder that cannot be synced (some file systems refuse) is no
        // failure.
        if (folderFlushes_ != nullptr) return folderFlushes_->add(folderFd_);
        const int folder = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return;
    }
    if (ownsFd_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throwOsError(errno, path_);
    }
    committed_ = true;
}

void AtomicOutput::putInPlace() {
    if (!unnamed_) return rename();
    linkIntoPlace();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwOsError(errno, path_);
}

// A link is only ever made where no name is: what appeared at the target
// meanwhile stays, unless this output may replace it; then the content
// gets a temporary name and is renamed over it with the usual checks.
void AtomicOutput::linkIntoPlace() {
    const std::string self = descriptorName(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), folderFd_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) throwOsError(errno, path_);
    if (!mayReplace_) throw EInOutError(ErrorCode::OutputExists, path_, EEXIST);
    createNamedTemporary([&](const std::string& candidate) {
        return ::linkat(AT_FDCWD, self.c_str(), folderFd_, candidate.c_str(), AT_SYMLINK_FOLLOW);
    });
    rename();
}

void AtomicOutput::rename() {
    if (!mayReplace_) return renameWithoutReplacing();
    // A file that appeared since the target was checked gets the same checks.
    struct stat st {};
    if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        struct stat folder {};
        if (::fstat(folderFd_, &folder) != 0) throwOsError(errno, path_);
        if (othersFileInSharedFolder(st, folder)) throw EInOutError(ErrorCode::AccessDenied, path_, EACCES);
    }
    if (::renameat(folderFd_, temp_.c_str(), folderFd_, name_.c_str()) != 0) throwOsError(errno, path_);
}

void AtomicOutput::renameWithoutReplacing() {
    int result = ::renameat2(folderFd_, temp_.c_str(), folderFd_, name_.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without RENAME_NOREPLACE: a hard link is made only
        // where no name is, which gives the same guarantee.
        result = ::linkat(folderFd_, temp_.c_str(), folderFd_, name_.c_str(), 0);
        if (result == 0) ::unlinkat(folderFd_, temp_.c_str(), 0);
    }
    if (result == 0) return;
    if (errno == EEXIST) throw EInOutError(ErrorCode::OutputExists, path_, EEXIST);
    throwOsError(errno, path_);
}

}  // namespace tarvinel::detail

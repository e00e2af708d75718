#include "atomic_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "os_error.hpp"

namespace tarvinel::detail {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::size_t kMaxTempStem = 64;

// Follows symbolic links from `path` to the file they finally name, which
// may not exist yet. Fills `st` and returns true when that file exists.
bool resolveTarget(const std::string& path, std::string& target, struct stat& st) {
    target = path;
    for (int hop = 0;; ++hop) {
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return false;
            throwOsError(errno, path);
        }
        if (!S_ISLNK(st.st_mode)) return true;
        if (hop == kMaxLinkHops) throwOsError(ELOOP, path);
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) throwOsError(errno, path);
        link.resize(static_cast<std::size_t>(n));
        target = (!link.empty() && link[0] == '/') ? link : folderPart(target) + link;
    }
}

std::string randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string s(6, 'x');
    for (char& c : s) c = kChars[engine() % (sizeof(kChars) - 1)];
    return s;
}

std::string folderOf(const std::string& path) {
    const std::string folder = folderPart(path);
    return folder.empty() ? std::string(".") : folder;
}

void fsyncFolder(const std::string& folder) {
    // Makes the rename durable. The new content is already in place, so a
    // folder that cannot be synced (some file systems refuse) is no failure.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicOutput::AtomicOutput(const Destination& destination) {
    if (destination.fd >= 0) {
        fd_ = destination.fd;
        return;
    }
    path_ = destination.path;
    if (path_.empty()) throw EInOutError(ErrorCode::InvalidFilename, path_, ENOENT);
    if (destination.mayReplace) {
        openTarget(path_);
    } else {
        openNewTarget(path_);
    }
}

void AtomicOutput::openNewTarget(const std::string& path) {
    // The name itself is the target: a link there, even a dangling one, is
    // something that must not be replaced.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) throw EInOutError(ErrorCode::OutputExists, path, EEXIST);
    if (errno != ENOENT) throwOsError(errno, path);
    target_ = path;
    mayReplace_ = false;
    createTemporary();
}

void AtomicOutput::openTarget(const std::string& path) {
    struct stat st {};
    const bool exists = resolveTarget(path, target_, st);
    if (exists) {
        if (S_ISDIR(st.st_mode)) throw EInOutError(ErrorCode::AccessDenied, path, EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe (/dev/null, a FIFO) cannot be replaced by a
            // rename; it is written straight.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) throwOsError(errno, path);
            ownsFd_ = true;
            return;
        }
        // The mode bits are checked as well as access(): a privileged user
        // passes access() even for a file nobody may write.
        if ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
            throw EInOutError(ErrorCode::AccessDenied, path, EACCES);
        }
        replacing_ = true;
        // Permission bits only: new content must not inherit set-user-ID,
        // set-group-ID or sticky bits.
        replacedMode_ = st.st_mode & 0777;
        replacedUid_ = st.st_uid;
        replacedGid_ = st.st_gid;
    }
    createTemporary();
}

void AtomicOutput::createTemporary() {
    const std::string folder = folderPart(target_);
    std::string stem = target_.substr(folder.size());
    if (stem.size() > kMaxTempStem) stem.resize(kMaxTempStem);
    for (int attempt = 0;; ++attempt) {
        std::string candidate = folder + "." + stem + "." + randomSuffix();
        // 0666: the process's umask applies, as to any new file.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = std::move(candidate);
            ownsFd_ = true;
            return;
        }
        // A missing folder is judged on the folder really written to.
        const int err = errno;
        if (err != EEXIST || attempt == 100) throw EInOutError(ioCodeFor(err, target_), path_, err);
    }
}

AtomicOutput::~AtomicOutput() {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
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
    }
}

void AtomicOutput::commit() {
    if (committed_) return;
    if (!temp_.empty()) {
        replaceTarget();
    } else if (ownsFd_) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throwOsError(errno, path_);
    }
    committed_ = true;
}

void AtomicOutput::replaceTarget() {
    if (replacing_) {
        // Keep the replaced file's owner (possible only for a privileged
        // user) and its permission bits.
        if (::fchown(fd_, replacedUid_, replacedGid_) != 0) {
            // Not ours to give away: the new file stays the caller's.
        }
        if (::fchmod(fd_, replacedMode_) != 0) throwOsError(errno, path_);
    }
    if (::fsync(fd_) != 0) throwOsError(errno, path_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwOsError(errno, path_);
    if (mayReplace_) {
        if (::rename(temp_.c_str(), target_.c_str()) != 0) throwOsError(errno, path_);
    } else {
        renameWithoutReplacing();
    }
    temp_.clear();
    fsyncFolder(folderOf(target_));
}

void AtomicOutput::renameWithoutReplacing() {
    int result = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without RENAME_NOREPLACE: a hard link is made only
        // where no name is, which gives the same guarantee.
        result = ::link(temp_.c_str(), target_.c_str());
        if (result == 0) ::unlink(temp_.c_str());
    }
    if (result == 0) return;
    if (errno == EEXIST) throw EInOutError(ErrorCode::OutputExists, path_, EEXIST);
    throwOsError(errno, path_);
}

}  // namespace tarvinel::detail

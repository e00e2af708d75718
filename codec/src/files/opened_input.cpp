#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "input_file.hpp"
#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

bool sameFile(const struct stat& st, std::uint64_t device, std::uint64_t inode) {
    return st.st_dev == device && st.st_ino == inode;
}

}  // namespace

OpenedInput::OpenedInput(const std::string& path) : path_(path) {
    const std::string folder = folderPart(path);
    const std::string name = path.substr(folder.size());
    if (name.empty() || name == "." || name == "..") {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) throw EInOutError(ErrorCode::AccessDenied, path, EISDIR);
        detail::throwOsError(errno, path);
    }
    folderFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) detail::throwOsError(errno, path);
    try {
        // Looked at before it is opened: opening a device is already an
        // action, and a pipe must not make us wait for its writer.
        struct stat st {};
        if (::fstatat(folderFd_, name.c_str(), &st, 0) == 0 && detail::refusedKind(st.st_mode))
            detail::refuseAsInput(st.st_mode, path);
        fd_ = ::openat(folderFd_, name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) detail::throwOsError(errno, path);
        if (::fstat(fd_, &st) != 0) detail::throwOsError(errno, path);
        if (detail::refusedKind(st.st_mode)) detail::refuseAsInput(st.st_mode, path);
        regular_ = S_ISREG(st.st_mode);
        device_ = st.st_dev;
        inode_ = st.st_ino;
        if (regular_) {
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    } catch (...) {
        if (fd_ >= 0) ::close(fd_);
        ::close(folderFd_);
        throw;
    }
}

OpenedInput::~OpenedInput() {
    ::close(fd_);
    ::close(folderFd_);
}

bool OpenedInput::isWrittenBy(const Destination& output) const {
    struct stat st {};
    if (output.fd >= 0) return ::fstat(output.fd, &st) == 0 && sameFile(st, device_, inode_);
    const int folder = output.folderFd >= 0 ? output.folderFd : AT_FDCWD;
    const char* name = output.path.c_str();
    // The link itself, or what it leads to: either way the run would end
    // by destroying the input it reads.
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;  // nothing there, not even a link
    if (sameFile(st, device_, inode_)) return true;
    return S_ISLNK(st.st_mode) && ::fstatat(folder, name, &st, 0) == 0 && sameFile(st, device_, inode_);
}

}  // namespace tarvinel

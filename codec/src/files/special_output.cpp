#include "special_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.hpp"

namespace tarvinel::detail {
namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    return FileKind::BlockDevice;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A socket takes no open(); a block device is a disk, which a run would
// overwrite from its first byte.
void refuseUnlessWritable(const struct stat& file, bool namedByUser, const std::string& path) {
    const FileKind kind = kindOf(file.st_mode);
    if (kind == FileKind::Socket || kind == FileKind::BlockDevice)
        throw ESpecialOutput(ErrorCode::NeverAnOutput, kind, path);
    if (file.st_uid != ::geteuid() && file.st_uid != 0) throw ESpecialOutput(ErrorCode::OthersSpecialFile, kind, path);
    if (!namedByUser) throw ESpecialOutput(ErrorCode::SpecialFileNotNamed, kind, path);
}

}  // namespace

bool isSpecialFile(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

int openSpecialOutput(int folderFd, const std::string& name, const struct stat& seen, bool namedByUser,
                      const std::string& path) {
    // Looked at before it is opened: opening a device is already an action.
    refuseUnlessWritable(seen, namedByUser, path);
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(seen.st_mode)) throw ESpecialOutput(ErrorCode::NoReader, FileKind::Fifo, path);
        // A link or nothing in its place now.
        if (errno == ELOOP || errno == ENOENT) return -1;
        throwOsError(errno, path);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        throwOsError(error, path);
    }
    if (!sameFile(opened, seen)) {
        ::close(fd);
        return -1;
    }
    // Once open, a write waits for a slow reader as any write does.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throwOsError(error, path);
    }
    return fd;
}

}  // namespace tarvinel::detail

/*
 * Turns an errno from a file operation into the codec's ErrorCode, then throws it as EInOutError
 * carrying both the path and the raw errno.
 */
#include "os_error.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {
namespace {

// True when the path's folder part, or "." when it has none, exists and is a directory.
bool folderExists(const std::string& path) {
    const std::string folder = folderPart(path);
    struct stat st {};
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

ErrorCode ioCodeFor(int err, const std::string& path) {
    switch (err) {
        // For "out/a.txt", a missing out gives InvalidFilename; an existing out with no a.txt
        // gives FileNotFound.
        case ENOENT: return folderExists(path) ? ErrorCode::FileNotFound : ErrorCode::InvalidFilename;
        case ENOTDIR:
        case ENAMETOOLONG: return ErrorCode::InvalidFilename;
        case EMFILE:
        case ENFILE: return ErrorCode::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return ErrorCode::AccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return ErrorCode::DiskFull;
        case EIO: return ErrorCode::DeviceError;
        // The table keeps the system's own code for everything else.
        default: return static_cast<ErrorCode>(err);
    }
}

void throwOsError(int err, const std::string& path) { throw EInOutError(ioCodeFor(err, path), path, err); }

}  // namespace tarvinel::detail

/*
 * Maps errno values to EInOutError codes, grouping related errors under one code, and throws the
 * result for a path.
 */
#include "os_error.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {
namespace {

bool folderExists(const std::string& path) {
    const std::string folder = folderPart(path);
    struct stat st {};
    // An empty folder part means a name in the current folder, so "." is checked.
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int ioCodeFor(int err, const std::string& path) {
    switch (err) {
        // A missing file in an existing folder gives 2; when the folder itself is missing the
        // result is 3.
        case ENOENT: return folderExists(path) ? 2 : 3;
        case ENOTDIR:
        case ENAMETOOLONG: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return 5;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return 101;
        case EIO: return kDeviceErrorCode;
        // Any errno not listed here passes through as the code unchanged.
        default: return err;
    }
}

void throwOsError(int err, const std::string& path) {
    throw EInOutError(ioCodeFor(err, path), path);
}

void throwShortRead(const std::string& path) { throw EInOutError(100, path); }

}  // namespace tarvinel::detail

/*
 * Opens a path read-only and refuses a folder, recording at opening whether the file is regular
 * and its size, and advising the kernel of sequential reading for a regular file. read and readAt
 * loop until n bytes arrive or the file ends, retrying on EINTR; readExactly builds on read.
 */
#include "input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

InputFile::InputFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throwOsError(errno, path_);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // Saved before close(), which may change errno.
        const int err = errno;
        ::close(fd_);
        throwOsError(err, path_);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw EInOutError(ErrorCode::AccessDenied, path_, EISDIR);
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = st.st_size;
    if (regular_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::int32_t InputFile::byteCount() const {
    // 2^31 = 2147483648 bytes exceeds 2147483647 and throws; one byte less passes.
    if (size_ > std::numeric_limits<std::int32_t>::max()) throw EDataError(ErrorCode::FileTooLarge, "File too large");
    return static_cast<std::int32_t>(size_);
}

std::size_t InputFile::read(void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwOsError(errno, path_);
        }
        // End of file: returns fewer than n bytes rather than failing.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t InputFile::readAt(std::int64_t offset, void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        // Adding done resumes after the bytes already read; pread leaves the shared read position
        // untouched.
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throwOsError(errno, path_);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void InputFile::readExactly(void* buffer, std::size_t n) {
    if (read(buffer, n) != n) throwShortRead(path_);
}

}  // namespace tarvinel::detail

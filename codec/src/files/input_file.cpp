#include "input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "input_pass.hpp"
#include "os_error.hpp"

namespace tarvinel::detail {

bool refusedKind(mode_t mode) { return S_ISDIR(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

void refuseAsInput(mode_t mode, const std::string& path) {
    if (S_ISDIR(mode)) throw EInOutError(ErrorCode::AccessDenied, path, EISDIR);
    const FileKind kind = S_ISBLK(mode) ? FileKind::BlockDevice : FileKind::CharacterDevice;
    throw EInOutError(ErrorCode::AccessDenied, ErrorFields{.fileKind = kind}, path);
}

InputFile::InputFile(const Source& source) : path_(source.path), hasOwnMode_(source.hasOwnMode) {
    try {
        if (source.fd >= 0) {
            fd_ = source.fd;
        } else {
            openPath();
        }
        checkKind();
    } catch (...) {
        if (ownsFd_) ::close(fd_);
        throw;
    }
}

void InputFile::openPath() {
    // Looked at before it is opened: opening a device is already an action.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && refusedKind(st.st_mode)) refuseAsInput(st.st_mode, path_);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throwOsError(errno, path_);
    ownsFd_ = true;
}

void InputFile::checkKind() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwOsError(errno, path_);
    if (refusedKind(st.st_mode)) refuseAsInput(st.st_mode, path_);
    regular_ = S_ISREG(st.st_mode);
    if (regular_ && hasOwnMode_) mode_ = st.st_mode & 07777;
    size_ = st.st_size;
    // The advice belongs to the open file, which the opener of a borrowed
    // descriptor advised already.
    if (regular_ && ownsFd_) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
    if (ownsFd_) ::close(fd_);
}

int InputFile::descriptorAtStart() const {
    if (regular_ && ::lseek(fd_, 0, SEEK_SET) < 0) throwOsError(errno, path_);
    return fd_;
}

std::int32_t InputFile::byteCount() const { return byteCountOfSize(size_); }

std::optional<std::int64_t> InputFile::size() const {
    if (!regular_) return std::nullopt;
    return size_;
}

namespace {

// Repeats readSome(out, count, done) until n bytes are in or the input ends:
// a pipe or a signal may hand over fewer bytes than asked for.
template <typename ReadSome>
std::size_t readUntilFullOrEnd(void* buffer, std::size_t n, const std::string& path, ReadSome readSome) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = readSome(out + done, n - done, done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwOsError(errno, path);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

std::size_t InputFile::read(void* buffer, std::size_t n) {
    if (!regular_) return readFromDescriptor(buffer, n);
    return PositionedReader::read(buffer, n);
}

// A pipe is read once, from where it is: what went before is gone.
std::size_t InputFile::readFromDescriptor(void* buffer, std::size_t n) {
    return readUntilFullOrEnd(buffer, n, path_,
                              [this](char* out, std::size_t count, std::size_t) { return ::read(fd_, out, count); });
}

std::size_t InputFile::readAt(std::int64_t offset, void* buffer, std::size_t n) {
    return readUntilFullOrEnd(buffer, n, path_, [this, offset](char* out, std::size_t count, std::size_t done) {
        return ::pread(fd_, out, count, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
}

}  // namespace tarvinel::detail

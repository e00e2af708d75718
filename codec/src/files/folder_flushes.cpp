#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tarvinel/codec.hpp"

namespace tarvinel {

namespace {

// Folders kept open at once; a batch over more flushes them as it goes
// rather than hold a descriptor for each.
constexpr std::size_t kMostPending = 64;

}  // namespace

FolderFlushes::~FolderFlushes() { flush(); }

void FolderFlushes::add(int folderFd) {
    struct stat st {};
    if (::fstat(folderFd, &st) != 0) return;
    const auto same = [&](const Folder& f) { return f.device == st.st_dev && f.inode == st.st_ino; };
    if (std::any_of(folders_.begin(), folders_.end(), same)) return;
    // An O_PATH descriptor cannot be flushed: the folder is opened for it.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (folders_.size() == kMostPending) flush();
    folders_.push_back({fd, st.st_dev, st.st_ino});
}

void FolderFlushes::flush() noexcept {
    for (const Folder& folder : folders_) {
        ::fsync(folder.fd);
        ::close(folder.fd);
    }
    folders_.clear();
}

}  // namespace tarvinel

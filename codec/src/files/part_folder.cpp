// The parts of a set found beside one of them, under the names the set
// gives its parts.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

constexpr std::string_view kPartSuffix = ".trv";

// The number a folder entry's name gives when it is a name the set of
// `count` parts of `wholeName` gives one of its parts; 0 otherwise. Only
// these names are looked at: what else a shared folder holds is none of
// the join's business.
std::int64_t partNumberNamed(std::string_view name, std::string_view wholeName, std::int64_t count) {
    if (name.size() <= wholeName.size() + 1 + kPartSuffix.size()) return 0;
    if (!name.starts_with(wholeName) || name[wholeName.size()] != '.' || !name.ends_with(kPartSuffix)) return 0;
    const std::string_view digits =
        name.substr(wholeName.size() + 1, name.size() - wholeName.size() - 1 - kPartSuffix.size());
    if (digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::int64_t number = 0;
    for (const char c : digits) number = number * 10 + (c - '0');
    if (number < 1 || number > count) return 0;
    return partName(wholeName, number, count) == std::string(name.substr(0, name.size() - kPartSuffix.size())) ? number
                                                                                                               : 0;
}

// The names in the folder that name parts of the set, in order.
std::vector<std::string> partNamesIn(int folderFd, std::string_view wholeName, std::int64_t count) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) detail::throwOsError(errno, ".");
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        const int err = errno;
        ::close(listFd);
        detail::throwOsError(err, ".");
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        if (partNumberNamed(entry->d_name, wholeName, count) > 0) names.emplace_back(entry->d_name);
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

UnusedPartFile unusedAs(const std::string& name, UnusedPartFile::Reason reason, std::int64_t number = 0,
                        std::exception_ptr error = nullptr) {
    return {name, reason, number, std::move(error)};
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool statOf(const Source& text, struct stat& st) {
    return text.fd >= 0 ? ::fstat(text.fd, &st) == 0 : ::stat(text.path.c_str(), &st) == 0;
}

// A regular file under `name`, opened without following a link and without
// waiting on a FIFO that took its place meanwhile; -1 when it is anything
// else.
int openRegular(int folderFd, const std::string& name, struct stat& st) {
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read from start to end, as any input its opener advises.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

}  // namespace

PartsInFolder::PartsInFolder(int folderFd, std::string_view wholeName, std::vector<GivenPartFile> known,
                             ProgressSink* progress)
    : parts_(std::move(known)) {
    if (parts_.empty()) throw EDataError(ErrorCode::NoEnvelope);
    const FilePart set = parts_.front().part;
    std::vector<struct stat> knownFiles;
    for (const GivenPartFile& part : parts_) {
        struct stat st {};
        if (statOf(part.text, st)) knownFiles.push_back(st);
    }
    const auto isKnown = [&](const struct stat& st) {
        return std::any_of(knownFiles.begin(), knownFiles.end(), [&](const struct stat& k) { return sameFile(st, k); });
    };
    try {
        for (const std::string& name : partNamesIn(folderFd, wholeName, set.count)) {
            struct stat st {};
            const int fd = openRegular(folderFd, name, st);
            if (fd < 0) {
                unused_.push_back(unusedAs(name, UnusedPartFile::Reason::NotRegular));
                continue;
            }
            if (isKnown(st)) {
                ::close(fd);
                continue;
            }
            fds_.push_back(fd);
            const Source text = Source::descriptor(fd, name);
            std::optional<FilePart> part;
            try {
                if (mentionsPartLines(text)) part = readFilePart(text, progress);
            } catch (const Error& error) {
                if (error.code() == ErrorCode::Cancelled) throw;
                unused_.push_back(unusedAs(name, UnusedPartFile::Reason::Damaged, 0, std::current_exception()));
                continue;
            }
            if (!part) {
                unused_.push_back(unusedAs(name, UnusedPartFile::Reason::NoPart));
                continue;
            }
            if (!samePartSet(*part, set)) {
                unused_.push_back(unusedAs(name, UnusedPartFile::Reason::OtherFile, part->number));
                continue;
            }
            const auto had = std::find_if(parts_.begin(), parts_.end(),
                                          [&](const GivenPartFile& p) { return p.part.number == part->number; });
            if (had != parts_.end()) {
                unused_.push_back(unusedAs(name, UnusedPartFile::Reason::Repeat, part->number));
                continue;
            }
            parts_.push_back({text, *part});
        }
    } catch (...) {
        for (const int fd : fds_) ::close(fd);
        throw;
    }
    std::sort(parts_.begin(), parts_.end(),
              [](const GivenPartFile& a, const GivenPartFile& b) { return a.part.number < b.part.number; });
}

PartsInFolder::~PartsInFolder() {
    for (const int fd : fds_) ::close(fd);
}

}  // namespace tarvinel

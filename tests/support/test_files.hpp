// Files and folders for tests of every part: a scratch folder per test,
// whole-file reads and writes, listings and snapshots that show what a run
// left behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvinel::test {

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it
// when the object goes, even folders a test made read-only.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const noexcept { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The process's file-creation mask set for a scope, and put back after it.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask);
    ~UmaskGuard();
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

// Throw std::runtime_error naming the path when the file cannot be read or
// written. writeFile creates missing parent folders, and gives the file
// `mode` when one is given; otherwise a new file gets 0644, whatever the
// umask, and an existing one keeps its own.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes, std::optional<mode_t> mode = std::nullopt);

// Anything at the path, a dangling link included.
bool exists(const std::string& path);

// Names directly in a folder, sorted, without "." and "..".
std::vector<std::string> listFolder(const std::string& folder);

// Every entry below a folder, by path relative to it, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

// Everything below a folder, by path relative to it: a file's content, or
// "<folder>" for a folder. Two snapshots compare equal when nothing was
// created, removed or changed.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& folder);

// Bytes this process and the children it has reaped have read so far, as
// the kernel counts them (rchar of /proc/self/io): a test sees how much a
// run read, however fast the machine.
std::int64_t bytesReadSoFar();

// Files that process `pid` holds open in `folder` without a name there
// (created with O_TMPFILE, or unlinked), as /proc/PID/fd/N paths through
// which they can be looked at; those holding no bytes are left out when
// `filledOnly`.
std::vector<std::string> unnamedFilesOpenIn(pid_t pid, const std::string& folder, bool filledOnly = false);

// Removes a file or a whole tree, making folders writable first; nothing
// at the path is no error.
void removeTree(const std::string& path);

}  // namespace tarvinel::test

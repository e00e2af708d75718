// A scratch folder for one test, removed with everything in it at the end,
// and small helpers to read, write and list files.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace tarvinel::testing {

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

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
bool exists(const std::string& path);

// Everything below a folder, by path relative to it: a file's content, or
// "<folder>" for a folder. Two snapshots compare equal when nothing was
// created, removed or changed.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& folder);

// Reproducible bytes of any length (fixed seed).
std::string pseudoRandomBytes(std::size_t size, std::uint64_t seed);

}  // namespace tarvinel::testing

/*
 * Gives each test a scratch folder made by mkdtemp, which the destructor empties and removes
 * through removeTree, and helpers that read, write, list and snapshot what a run left there. Other
 * helpers look at a process through /proc: the bytes it has read and the nameless files it holds
 * open. UmaskGuard swaps the process umask for a scope and puts the old mask back on destruction.
 */
#include "test_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvinel::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvinel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer, so pattern then names the folder it created.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// removeTree uses only error_code forms, so a failed removal is dropped rather than reported.
TempFolder::~TempFolder() { removeTree(path_); }

// umask returns the previous mask, which is kept here for the destructor.
UmaskGuard::UmaskGuard(mode_t mask) : old_(::umask(mask)) {}

UmaskGuard::~UmaskGuard() { ::umask(old_); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes, std::optional<mode_t> mode) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    // Checked before the stream creates the file, since afterwards the file would always exist. A
    // new file gets 0644 through chmod, so the umask cannot narrow it; an existing file with no
    // mode given keeps its own, because chmod is skipped.
    if (!mode && !exists(path)) mode = 0644;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream's scope closes the file before chmod runs.
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    if (mode && ::chmod(path.c_str(), *mode) != 0) throw std::runtime_error("cannot set the mode of " + path);
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts.
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorted so that listings compare equal whatever order the filesystem returns.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

Snapshot snapshot(const std::string& folder) {
    Snapshot shot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().lexically_relative(folder).string();
        shot[relative] = entry.is_directory() ? std::string("<folder>") : readFile(entry.path().string());
    }
    return shot;
}

std::int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    // /proc/self/io holds pairs such as "rchar: 1234"; each pair is read in turn until the rchar
    // key.
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    throw std::runtime_error("/proc/self/io has no rchar");
}

std::vector<std::string> unnamedFilesOpenIn(pid_t pid, const std::string& folder, bool filledOnly) {
    // The kernel names such a file by its folder and " (deleted)".
    const std::string prefix = fs::weakly_canonical(folder).string() + "/";
    const std::string suffix = " (deleted)";
    std::vector<std::string> found;
    std::error_code ec;
    // With the error_code form, a pid with no /proc entry gives an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        // A descriptor closed between the listing and this read is skipped.
        if (ec) continue;
        const std::string text = target.string();
        if (!text.starts_with(prefix) || !text.ends_with(suffix)) continue;
        // Keeps only files directly in the folder: with prefix "/tmp/x/", the target "/tmp/x/sub/f
        // (deleted)" is dropped.
        if (text.find('/', prefix.size()) != std::string::npos) continue;
        struct stat st {};
        // stat follows the fd link to the open file itself, so its type and size are those of the
        // nameless file.
        if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (filledOnly && st.st_size == 0) continue;
        found.push_back(entry.path().string());
    }
    return found;
}

void removeTree(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // Nothing at the path is no error.
    if (!fs::exists(status)) return;
    // Folders a test made read-only must be writable again to be emptied.
    if (fs::is_directory(status)) {
        ::chmod(path.c_str(), 0700);
        for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // Each folder is made writable when the iterator reaches it, before it is entered, so
            // an unreadable folder becomes listable. Links to folders are skipped, so chmod never
            // reaches a target outside the tree.
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        }
    }
    fs::remove_all(path, ec);
}

}  // namespace tarvinel::test

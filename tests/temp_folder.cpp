/*
 * Provides scratch folders and small file helpers for tests: a mkdtemp folder whose destructor
 * reopens every folder in it and removes the tree, whole-file reads and writes, an lstat existence
 * check, a snapshot of a tree keyed by relative path, and seeded xorshift bytes.
 */
#include "temp_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvinel::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvinel-rel-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Errors go into ec, so removal failures are dropped.
TempFolder::~TempFolder() {
    // Folders a test made read-only must be writable again to be emptied.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The iterator visits a folder before entering it, so each folder is opened up before its
        // own entries are reached.
        if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(path_.c_str(), 0755);
    fs::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mode is applied to new and existing files alike; parent folders must already exist.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ::chmod(path.c_str(), mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Snapshot snapshot(const std::string& folder) {
    Snapshot shot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // fs::relative goes through the filesystem to resolve the paths, unlike a purely textual
        // relative path.
        const std::string relative = fs::relative(entry.path(), folder).string();
        shot[relative] = entry.is_directory() ? std::string("<folder>") : readFile(entry.path().string());
    }
    return shot;
}

std::string pseudoRandomBytes(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    std::size_t i = 0;
    // Whole eight-byte steps, low byte first.
    for (; i + 8 <= size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(x >> (8 * k));
    }
    // The tail takes one step per byte and keeps its low byte: for size 10, bytes 8 and 9 come
    // from the second and third steps.
    for (; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

}  // namespace tarvinel::testing

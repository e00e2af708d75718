// Shared helpers of the codec tests: a private folder per test, whole-file
// reads and writes, a progress sink that records what it hears, and texts
// made by the encoder for the decoder tests.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvinel/codec.hpp"

namespace tarvinel::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

inline struct stat statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st;
}

// Names in a folder, sorted, without "." and "..".
inline std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) throw std::runtime_error("cannot list " + folder);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Deterministic bytes for a seed.
inline std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// The bytes 0, 1, 2, ... of a given length, wrapping at 256.
inline std::string countingBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

// Splits at CR LF; the text must end in CR LF.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) throw std::runtime_error("text does not end in CR LF");
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The lines, each followed by `end`: the inverse of crlfLines.
inline std::string joinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

// The data lines of an encoded text (lines between header and footer).
inline std::vector<std::string> dataLinesOf(const std::string& text) {
    auto lines = crlfLines(text);
    if (lines.size() < 2) throw std::runtime_error("no envelope");
    return {lines.begin() + 1, lines.end() - 1};
}

class RecordingSink : public ProgressSink {
public:
    void maxValueChanged(std::int32_t maxValue) override { maxValues.push_back(maxValue); }
    void progressChanged(std::int32_t progress) override { progressValues.push_back(progress); }
    void runFinished() override { ++finished; }
    bool cancelRequested() override {
        ++cancelChecks;
        return onCancelCheck ? onCancelCheck(cancelChecks) : false;
    }

    std::vector<std::int32_t> maxValues;
    std::vector<std::int32_t> progressValues;
    int finished = 0;
    int cancelChecks = 0;
    // Called with the number of the check (1-based); returns "cancel now".
    std::function<bool(int)> onCancelCheck;
};

// A test with its own empty folder, removed afterwards.
class FolderTest : public ::testing::Test {
protected:
    FolderTest();
    ~FolderTest() override;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }
    // The folder's entries: a run must leave nothing behind but its output.
    std::vector<std::string> entries() const { return listFolder(folder_); }

    // An input file of the given bytes.
    std::string makeFile(const std::string& name, const std::string& bytes);
    // The method's text of `bytes`, made by the encoder.
    std::string encodedText(const std::string& bytes, Method method, int width = 4, const std::string& name = "f.bin",
                            bool checksum = false);

private:
    std::string folder_;
};


inline FolderTest::FolderTest() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/codec-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
}

inline void removeTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        for (const auto& name : listFolder(path)) removeTree(path + "/" + name);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

inline FolderTest::~FolderTest() { removeTree(folder_); }

inline std::string FolderTest::makeFile(const std::string& name, const std::string& bytes) {
    const std::string p = path(name);
    writeFile(p, bytes);
    return p;
}

inline std::string FolderTest::encodedText(const std::string& bytes, Method method, int width, const std::string& name,
                                           bool checksum) {
    const std::string input = makeFile(".encode-source", bytes);
    const std::string output = path(".encode-text");
    EncodeOptions options;
    options.method = method;
    options.width = width;
    options.name = name;
    options.checksum = checksum;
    encodeFile(input, Destination::file(output), options);
    std::string text = readFile(output);
    ::unlink(input.c_str());
    ::unlink(output.c_str());
    return text;
}

// What `run` writes to a descriptor destination (an in-memory file, so that
// many runs cost no disk flushes).
inline std::string writtenTo(const std::function<void(const Destination&)>& run) {
    const int fd = ::memfd_create("codec-test-output", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    run(Destination::descriptor(fd));
    std::string bytes;
    char buffer[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Runs `body` in a forked child and returns the child's exit status (or
// 128 + signal): for limits (open files, file size) that must not reach the
// test process itself.
inline int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// An error code as a child's exit status for runInChild (file-layer codes
// below 256 only).
inline int exitStatusFor(ErrorCode code) { return static_cast<int>(code); }

}  // namespace tarvinel::test

namespace tarvinel {

// Lets GoogleTest show a failed comparison of codes as their numbers.
inline void PrintTo(ErrorCode code, std::ostream* os) { *os << static_cast<std::int32_t>(code); }

}  // namespace tarvinel

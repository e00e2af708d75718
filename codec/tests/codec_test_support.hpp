// Helpers of the codec tests, beside those every test program shares: a
// private folder per test, a progress sink that records what it hears, and
// texts made by the encoder for the decoder tests.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {

inline struct stat statOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st;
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
    std::string path(const std::string& name) const { return folder_ / name; }
    const std::string& folder() const { return folder_.path(); }
    // The folder's entries: a run must leave nothing behind but its output.
    std::vector<std::string> entries() const { return listFolder(folder_.path()); }

    // An input file of the given bytes.
    std::string makeFile(const std::string& name, const std::string& bytes);
    // The method's text of `bytes`, made by the encoder.
    std::string encodedText(const std::string& bytes, Method method, int width = 4, const std::string& name = "f.bin",
                            bool checksum = false);

private:
    TempFolder folder_;
};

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

// An error code as the exit status of a child run by runForked (file-layer
// codes below 256 only).
inline int exitStatusFor(ErrorCode code) { return static_cast<int>(code); }

}  // namespace tarvinel::test

namespace tarvinel {

// Lets GoogleTest show a failed comparison of codes as their numbers.
inline void PrintTo(ErrorCode code, std::ostream* os) { *os << static_cast<std::int32_t>(code); }

}  // namespace tarvinel

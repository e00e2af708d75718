// Helpers of the codec tests, beside those every test program shares: a
// private folder per test, a progress sink that records what it hears, and
// texts made by the encoder for the decoder tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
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

// A character in UTF-8, named as a failure shows it.
struct Character {
    const char* name;
    std::string utf8;
};

// Characters that show as a blank or as nothing: every space but U+0020,
// and the fillers that draw nothing. Forty of them push an extension out of
// sight; one at the end of a name is not seen.
inline const Character kBlankLooking[] = {
    {"U+00A0 no-break space", "\xC2\xA0"},
    {"U+1680 ogham space mark", "\xE1\x9A\x80"},
    {"U+2000 en quad", "\xE2\x80\x80"},
    {"U+2001 em quad", "\xE2\x80\x81"},
    {"U+2002 en space", "\xE2\x80\x82"},
    {"U+2003 em space", "\xE2\x80\x83"},
    {"U+2004 three-per-em space", "\xE2\x80\x84"},
    {"U+2005 four-per-em space", "\xE2\x80\x85"},
    {"U+2006 six-per-em space", "\xE2\x80\x86"},
    {"U+2007 figure space", "\xE2\x80\x87"},
    {"U+2008 punctuation space", "\xE2\x80\x88"},
    {"U+2009 thin space", "\xE2\x80\x89"},
    {"U+200A hair space", "\xE2\x80\x8A"},
    {"U+202F narrow no-break space", "\xE2\x80\xAF"},
    {"U+205F medium mathematical space", "\xE2\x81\x9F"},
    {"U+3000 ideographic space", "\xE3\x80\x80"},
    {"U+2800 braille pattern blank", "\xE2\xA0\x80"},
    {"U+3164 hangul filler", "\xE3\x85\xA4"},
    {"U+115F hangul choseong filler", "\xE1\x85\x9F"},
    {"U+1160 hangul jungseong filler", "\xE1\x85\xA0"},
    {"U+FFA0 halfwidth hangul filler", "\xEF\xBE\xA0"},
};

// Their neighbours in the code charts, which draw something and stay.
inline const Character kVisibleNeighbours[] = {
    {"U+00A1 inverted exclamation mark", "\xC2\xA1"},
    {"U+1681 ogham letter beith", "\xE1\x9A\x81"},
    {"U+2010 hyphen", "\xE2\x80\x90"},
    {"U+2030 per mille sign", "\xE2\x80\xB0"},
    {"U+205E vertical four dots", "\xE2\x81\x9E"},
    {"U+2801 braille pattern dots-1", "\xE2\xA0\x81"},
    {"U+3001 ideographic comma", "\xE3\x80\x81"},
    {"U+3165 hangul letter ssangnieun", "\xE3\x85\xA5"},
    {"U+FFA1 halfwidth hangul letter kiyeok", "\xEF\xBE\xA1"},
};

}  // namespace tarvinel::test

namespace tarvinel {

// Lets GoogleTest show a failed comparison of codes as their numbers.
inline void PrintTo(ErrorCode code, std::ostream* os) { *os << static_cast<std::int32_t>(code); }

}  // namespace tarvinel

// A text whose data were pasted as one line, as chat programs that drop
// line ends leave it: decode --lenient recovers it exactly, whatever the
// line's length, in the memory of any other run. The text is made where
// the tests run (the build folder) and removed after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli_process.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"

namespace tarvinel::test {
namespace {

namespace fs = std::filesystem;

// A folder in the working folder, removed with what it holds.
class WorkingSubfolder {
public:
    explicit WorkingSubfolder(const std::string& name)
        : path_(fs::current_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::create_directory(path_);
    }
    ~WorkingSubfolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Written and compared in blocks: the memory this process holds when it
// starts the child counts as the child's own.
constexpr std::size_t kBlock = 1 << 20;

void writeRandomFile(const std::string& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t at = 0, seed = 1; at < size; at += kBlock, ++seed) {
        const std::string block = randomBytes(std::min(kBlock, size - at), seed);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// The text with its data lines joined into one.
void joinDataLines(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::string line;
    bool inData = false;
    while (std::getline(in, line)) {
        line.pop_back();  // the CR
        if (line.starts_with("*** FINAL ***")) {
            out << "\r\n";
            inData = false;
        }
        out << line;
        if (!inData) out << "\r\n";
        if (line.starts_with("*** INICIO ***")) inData = true;
    }
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    std::string x(kBlock, '\0');
    std::string y(kBlock, '\0');
    for (;;) {
        left.read(x.data(), kBlock);
        right.read(y.data(), kBlock);
        if (left.gcount() != right.gcount()) return false;
        if (left.gcount() == 0) return true;
        if (x.compare(0, static_cast<std::size_t>(left.gcount()), y, 0, static_cast<std::size_t>(left.gcount())) != 0)
            return false;
    }
}

TEST(LongLine, ALineOf100MegabytesRecoversExactlyInBoundedMemory) {
    WorkingSubfolder folder("long-line");
    writeRandomFile(folder / "big.bin", 82'000'000);
    EncodeOptions options;
    options.width = 5;
    options.checksum = true;
    encodeFile(folder / "big.bin", Destination::file(folder / "big.trv"), options);
    joinDataLines(folder / "big.trv", folder / "one.trv");
    fs::remove(folder / "big.trv");
    ASSERT_GT(fs::file_size(folder / "one.trv"), 100'000'000u);  // 100,923,092 characters of data

    const ChildResult run = runCli({"decode", "--lenient", "-o", folder / "back.bin", folder / "one.trv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;  // the checksum confirms every byte
    EXPECT_NE(run.err.find("checksum ok: the recovered bytes are exact"), std::string::npos) << run.err;
    EXPECT_TRUE(sameBytes(folder / "back.bin", folder / "big.bin"));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.peakResidentKib, 32 * 1024);
#endif
}

}  // namespace
}  // namespace tarvinel::test

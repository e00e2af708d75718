/*
 * Checks that each method and width layout turns a file into text and back into the same bytes.
 * The tests go through the block-wise encoder and decoder, the public file calls and an in-place
 * run on a single file. Input sizes sit next to group, line and block edges. Read sizes cut the
 * text at many points, so no edge depends on where a read stops. A forked child streams a large
 * file through a fifo and a pipe to show that peak memory does not grow with the input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "codec_test_support.hpp"
#include "decoder.hpp"
#include "encoder.hpp"
#include "file_runs.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Set from the GCC macro or, where the compiler has __has_feature, from the clang feature test. It
// only decides whether the memory test is skipped.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct MethodWidth {
    Method method;
    int width;
};

const MethodWidth kAllLayouts[] = {
    {Method::V20, 1}, {Method::V20, 2}, {Method::V20, 3}, {Method::V20, 4}, {Method::V20, 5}, {Method::V12, 9},
};

std::string label(const MethodWidth& layout) {
    return layout.method == Method::V20 ? "2.0 width " + std::to_string(layout.width) : std::string("1.2");
}

// Bytes per group: 13 for V20 and 7 for V12. Every group, line and block edge below is computed
// from this.
std::size_t groupBytes(Method method) { return method == Method::V20 ? 13 : 7; }

class RoundTripTest : public test::FolderTest {
protected:
    // blockGroups is how many groups the encoder takes per block. test::writtenTo returns what the
    // destination received as a string.
    std::string encodeToText(const std::string& input, const MethodWidth& layout, std::size_t blockGroups) {
        EncodeOptions options;
        options.method = layout.method;
        options.width = layout.width;
        return test::writtenTo(
            [&](const Destination& d) { detail::encodeFileInBlocks(input, d, options, nullptr, blockGroups); });
    }

    // count is the expected decoded byte count. readBlock is the size of each read from the text
    // file.
    std::string decodeText(const std::string& textFile, const MethodWidth& layout, std::int32_t count, DecodeMode mode,
                           std::size_t readBlock) {
        const DecodeOptions options{layout.method, layout.width, count, mode};
        return test::writtenTo(
            [&](const Destination& d) { detail::decodeFileInBlocks(textFile, d, options, nullptr, readBlock); });
    }
};

// Sizes around every group and line boundary of every layout.
std::vector<std::size_t> sizesAroundLines(const MethodWidth& layout) {
    // For V20 width 4, group is 13 and line is 52, so the edges are 13, 26, 52, 104 and 169. Each
    // edge is tried one below, at and one above. Together with 0, 1 and 2 that gives 18 sizes.
    const std::size_t group = groupBytes(layout.method);
    const std::size_t line = group * static_cast<std::size_t>(layout.width);
    std::vector<std::size_t> sizes{0, 1, 2};
    for (std::size_t boundary : {group, 2 * group, line, 2 * line, 3 * line + group})
        for (std::size_t s : {boundary - 1, boundary, boundary + 1}) sizes.push_back(s);
    return sizes;
}

TEST_F(RoundTripTest, EverySizeAroundGroupsAndLinesWithTinyBlocks) {
    for (const auto& layout : kAllLayouts) {
        for (const std::size_t size : sizesAroundLines(layout)) {
            const std::string bytes = test::randomBytes(size, static_cast<std::uint32_t>(size));
            const std::string input = makeFile("in.bin", bytes);
            // One group per block makes every group end a block, so any carry of bytes between
            // blocks is exercised.
            const std::string text = encodeToText(input, layout, 1);
            const std::string textFile = makeFile("in.trv", text);
            // Small and odd read sizes split lines and groups at shifting offsets. 256 KiB reads
            // the whole text at once.
            for (const std::size_t readBlock : {1, 2, 3, 5, 16, 17, 18, 66, 67, 256 * 1024}) {
                SCOPED_TRACE(label(layout) + ", " + std::to_string(size) + " bytes, read block " +
                             std::to_string(readBlock));
                // Well-formed text must decode to the same bytes in both Strict and Lenient mode.
                ASSERT_EQ(decodeText(textFile, layout, static_cast<std::int32_t>(size), DecodeMode::Strict, readBlock),
                          bytes);
                ASSERT_EQ(decodeText(textFile, layout, static_cast<std::int32_t>(size), DecodeMode::Lenient, readBlock),
                          bytes);
            }
        }
    }
}

TEST_F(RoundTripTest, LineEndsAsMailAndEditorsLeaveThem) {
    const std::string bytes = test::randomBytes(3000, 77);
    const std::string input = makeFile("in.bin", bytes);
    for (const auto& layout : kAllLayouts) {
        const std::string text = encodeToText(input, layout, detail::kEncodeBlockGroups);
        // lf keeps only the '\n' of each line end and cr keeps only the '\r'. Strict decoding must
        // accept either form.
        std::string lf, cr;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                cr += '\r';
                continue;
            }
            if (text[i] == '\n') {
                lf += '\n';
                continue;
            }
            lf += text[i];
            cr += text[i];
        }
        for (const std::string& variant : {lf, cr}) {
            const std::string textFile = makeFile("in.trv", variant);
            for (const std::size_t readBlock : {7, 64, 65, 1000, 256 * 1024}) {
                SCOPED_TRACE(label(layout) + ", read block " + std::to_string(readBlock));
                ASSERT_EQ(decodeText(textFile, layout, 3000, DecodeMode::Strict, readBlock), bytes);
            }
        }
    }
}

TEST_F(RoundTripTest, SizesAroundTheDefaultBlocks) {
    for (const auto& layout : kAllLayouts) {
        // block is the byte size of one default encoder block. The sizes straddle one and two
        // blocks.
        const std::size_t block = detail::kEncodeBlockGroups * groupBytes(layout.method);
        const std::size_t group = groupBytes(layout.method);
        for (const std::size_t size : {block - group - 1, block - 1, block, block + 1, block + group, 2 * block + 3}) {
            SCOPED_TRACE(label(layout) + ", " + std::to_string(size) + " bytes");
            const std::string bytes = test::randomBytes(size, 99);
            const std::string input = makeFile("in.bin", bytes);
            const std::string text = encodeToText(input, layout, detail::kEncodeBlockGroups);
            // Encoding with 630 groups per block must give the identical text, so the block size
            // has no effect on the output.
            ASSERT_EQ(text, encodeToText(input, layout, 7 * 9 * 10));
            const std::string textFile = makeFile("in.trv", text);
            ASSERT_EQ(decodeText(textFile, layout, static_cast<std::int32_t>(size), DecodeMode::Strict, 256 * 1024),
                      bytes);
            // 4093 is a read size that does not line up with lines or groups.
            ASSERT_EQ(decodeText(textFile, layout, static_cast<std::int32_t>(size), DecodeMode::Strict, 4093), bytes);
        }
    }
}

TEST_F(RoundTripTest, ThroughFilesAsTheWindowCallsIt) {
    // Sizes next to 1024 and 2048 bytes.
    for (const std::size_t size : {0, 1, 1024, 1025, 1026, 2048, 2049, 2050}) {
        SCOPED_TRACE(size);
        const std::string bytes = test::randomBytes(size, 1);
        const std::string input = makeFile("data.bin", bytes);
        for (int width = 1; width <= 5; ++width) {
            Codificar20(input, path("data.trv"), width);
            // The byte count comes from LeerBytesCabecera on the text that was just written, just
            // as the caller passes it.
            Decodificar20(path("data.trv"), path("back.bin"), width, LeerBytesCabecera(path("data.trv")));
            ASSERT_EQ(test::readFile(path("back.bin")), bytes);
        }
        Codificar12(input, path("data.trv"));
        Decodificar12(path("data.trv"), path("back.bin"), LeerBytesCabecera(path("data.trv")));
        ASSERT_EQ(test::readFile(path("back.bin")), bytes);
        ASSERT_EQ(test::readFile(input), bytes);
        // After each size only these three files may remain, so neither call leaves any other file
        // in the folder.
        ASSERT_EQ(entries(), (std::vector<std::string>{"back.bin", "data.bin", "data.trv"}));
    }
}

TEST_F(RoundTripTest, InPlaceBothWays) {
    const std::string bytes = test::randomBytes(7000, 21);
    const std::string file = makeFile("doc", bytes);
    for (const Method method : {Method::V20, Method::V12}) {
        EncodeOptions options;
        options.method = method;
        // Source and destination are the same file. The envelope read afterwards must name the
        // method used and the original file name.
        encodeFile(file, Destination::file(file), options);
        const EnvelopeInfo info = readEnvelope(file);
        ASSERT_EQ(methodOf(info), method);
        ASSERT_EQ(info.name, "doc");
        decodeFile(file, Destination::file(file),
                   DecodeOptions{method, info.widthChar - '0', StrToInt(info.byteCountText), DecodeMode::Strict});
        ASSERT_EQ(test::readFile(file), bytes);
        ASSERT_EQ(entries(), std::vector<std::string>{"doc"});
    }
}

// Peak resident memory while a large file streams through the encoder and
// the decoder: a file-sized buffer anywhere would show. The text goes
// through a pipe, so nothing large touches the disk.
TEST_F(RoundTripTest, MemoryStaysBoundedWhateverTheSize) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory and quarantine are no measure of ours";
    // 192 MiB. Truncating the empty file makes it that long and all zero without writing the
    // bytes.
    constexpr std::int64_t kSize = 192LL << 20;
    const std::string input = makeFile("zeros.bin", "");
    ASSERT_EQ(::truncate(input.c_str(), kSize), 0);
    const std::string fifo = path("text.fifo");
    // The fifo carries the text from the encoder thread straight to the decoder, so the text is
    // never stored whole.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // The child's exit code is 0 on success. 91 to 94 each mark a failure at a different point.
    const test::ChildResult child = test::runForked([&] {
        // Start the peak count afresh: what the test process held before
        // the fork is not this run's.
        {
            std::ofstream clear("/proc/self/clear_refs");
            // On Linux, writing 5 to clear_refs resets the peak resident size reported as VmHWM.
            clear << "5";
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 91;
        std::int64_t received = 0;
        bool allZero = true;
        // Drains the decoder's output so the pipe never fills and blocks the decoder. It also
        // checks that every byte is zero.
        std::thread sink([&] {
            std::vector<char> buffer(1 << 16);
            for (ssize_t n; (n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;) {
                for (ssize_t i = 0; i < n; ++i) allZero &= buffer[static_cast<std::size_t>(i)] == 0;
                received += n;
            }
        });
        std::thread encoder([&] {
            // Opening the fifo for writing blocks until decodeFile opens it for reading. That is
            // why the encoder runs on its own thread.
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            encodeFile(input, Destination::descriptor(fd), EncodeOptions{});
            ::close(fd);
        });
        decodeFile(fifo, Destination::descriptor(pipeFds[1]), DecodeOptions{Method::V20, 4, kSize, DecodeMode::Strict});
        ::close(pipeFds[1]);
        encoder.join();
        sink.join();
        if (received != kSize || !allZero) return 92;

        std::ifstream statusFile("/proc/self/status");
        for (std::string line; std::getline(statusFile, line);) {
            long kib = 0;
            // The peak must stay under 48 MiB, a quarter of the input size. 94 means no VmHWM line
            // was found.
            if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kib) == 1) return kib < 48 * 1024 ? 0 : 93;
        }
        return 94;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
}

}  // namespace
}  // namespace tarvinel

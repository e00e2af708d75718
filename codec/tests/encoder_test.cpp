/*
 * Checks the file encoder end to end in a temporary folder fixture. Each test writes an input with
 * makeFile, runs Codificar20, Codificar12, encodeFile or detail::encodeFileInBlocks, and then
 * reads back the output text or the folder listing. The expected texts pin the envelope of header,
 * CRLF data lines and footer, plus the line lengths and character ranges of both methods. Other
 * tests pin side effects: bad widths, devices and oversized inputs fail before anything is
 * written, a cancelled run leaves the old output, the input is never altered, and progress reports
 * come in a fixed order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codec_test_support.hpp"
#include "encoder.hpp"
#include "file_runs.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

// Fixture whose encode helper stores the bytes under a given name, encodes them to out.trv and
// returns the whole output text; the width reaches only method 2.0, since Codificar12 takes none.
class EncoderTest : public test::FolderTest {
protected:
    std::string encode(const std::string& bytes, Method method, int width = 4, const std::string& name = "abc.txt") {
        const std::string input = makeFile(name, bytes);
        const std::string output = path("out.trv");
        if (method == Method::V20) {
            Codificar20(input, output, width);
        } else {
            Codificar12(input, output);
        }
        return test::readFile(output);
    }
};

// Three bytes fit in one 16-character method 2.0 group, so the output is exactly header, one data
// line and footer.
TEST_F(EncoderTest, WorkedExampleMethod20) {
    EXPECT_EQ(encode("abc", Method::V20, 4),
              "*** INICIO *** abc.txt *** 3 Bytes *** 4 De Ancho ***\r\n"
              "B/;!\"D!Q6u%*c%9[\r\n"
              "*** FINAL *** abc.txt *** Codificado en Tarvinel 2.0 ***\r\n");
}

// A method 1.2 header carries no width and ends with a blank after the count; the three bytes give
// one 8-character group.
TEST_F(EncoderTest, WorkedExampleMethod12) {
    EXPECT_EQ(encode("abc", Method::V12),
              "*** INICIO *** abc.txt *** 3 Bytes *** \r\n"
              "QymQ))'%\r\n"
              "*** FINAL *** abc.txt *** Codificado en Tarvinel 1.2 ***\r\n");
}

TEST_F(EncoderTest, EmptyInput) {
    const std::string text12 = encode("", Method::V12);
    EXPECT_EQ(test::crlfLines(text12).front(), "*** INICIO *** abc.txt *** 0 Bytes *** ");
    // Even empty input yields one data group: a fixed 8-character pad group in method 1.2, and a
    // 16-character group in method 2.0.
    const std::string padGroup{33, 97, 97, 81, 65, 53, 45, 40};
    EXPECT_EQ(test::dataLinesOf(text12), std::vector<std::string>{padGroup});
    const std::string text20 = encode("", Method::V20);
    EXPECT_EQ(test::crlfLines(text20).front(), "*** INICIO *** abc.txt *** 0 Bytes *** 4 De Ancho ***");
    const auto lines = test::dataLinesOf(text20);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 16u);
}

// Full groups of extreme bytes: 13 bytes of 0xFF or of zero fill one 16-character method 2.0 line
// at width 1, and 14 bytes of 0xFF fill two method 1.2 groups with the top character 160.
TEST_F(EncoderTest, ExtremeGroups) {
    EXPECT_EQ(test::dataLinesOf(encode(std::string(13, '\xFF'), Method::V20, 1))[0], "x.x.x.x.x.x.x.x.");
    EXPECT_EQ(test::dataLinesOf(encode(std::string(13, '\0'), Method::V20, 1))[0], std::string(16, '!'));
    EXPECT_EQ(test::dataLinesOf(encode(std::string(14, '\xFF'), Method::V12))[0].substr(0, 16),
              std::string(16, '\xA0'));
}

TEST_F(EncoderTest, DataLineLayout) {
    // The rows fit size / 13 + 1 groups of 16 characters for method 2.0, with width groups per
    // line and the width clamped to 5. They fit size / 7 + 1 groups of 8 characters for method
    // 1.2, with nine per line. For example, 52 bytes at width 4 make 5 groups, so a line of 64 and
    // one of 16; 63 bytes in method 1.2 make 10 groups, so 72 and 8.
    const struct {
        Method method;
        std::size_t size;
        int width;
        std::vector<std::size_t> lengths;
    } table[] = {
        {Method::V20, 0, 4, {16}},      {Method::V20, 12, 4, {16}},        {Method::V20, 13, 4, {32}},
        {Method::V20, 51, 4, {64}},     {Method::V20, 52, 4, {64, 16}},    {Method::V20, 25, 1, {16, 16}},
        {Method::V20, 38, 2, {32, 16}}, {Method::V20, 64, 5, {80}},        {Method::V20, 65, 5, {80, 16}},
        {Method::V20, 64, 9, {80}},     {Method::V20, 65, 1000, {80, 16}}, {Method::V12, 0, 0, {8}},
        {Method::V12, 6, 0, {8}},       {Method::V12, 7, 0, {16}},         {Method::V12, 62, 0, {72}},
        {Method::V12, 63, 0, {72, 8}},  {Method::V12, 125, 0, {72, 72}},   {Method::V12, 126, 0, {72, 72, 8}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes, width " + std::to_string(row.width));
        const std::string text = encode(test::countingBytes(row.size), row.method, row.width);
        std::vector<std::size_t> lengths;
        for (const auto& line : test::dataLinesOf(text)) lengths.push_back(line.size());
        EXPECT_EQ(lengths, row.lengths);
        if (row.method == Method::V20) {
            const std::string header = test::crlfLines(text).front();
            // The width digit sits 14 characters from the end, just before " De Ancho ***" (13
            // characters), so widths 9 and 1000 both print 5.
            EXPECT_EQ(header[header.size() - 14], '0' + std::min(row.width, 5));
        }
    }
}

TEST_F(EncoderTest, DataCharactersStayInTheAlphabet) {
    // Method 2.0 characters stay in printable ASCII 33..126 over 20000 seeded random bytes.
    const std::string bytes = test::randomBytes(20000, 11);
    for (const auto& line : test::dataLinesOf(encode(bytes, Method::V20, 5)))
        for (const char c : line) ASSERT_TRUE(c >= 33 && c <= 126) << int(c);
    bool sawHigh = false, sawDel = false;
    for (const auto& line : test::dataLinesOf(encode(bytes, Method::V12))) {
        for (const char c : line) {
            // Method 1.2 codes reach 160, so they are read as unsigned; the run must also hit 127
            // and codes above 127.
            const auto code = static_cast<unsigned char>(c);
            ASSERT_TRUE(code >= 33 && code <= 160) << int(code);
            sawHigh |= code >= 128;
            sawDel |= code == 127;
        }
    }
    EXPECT_TRUE(sawHigh && sawDel);
}

TEST_F(EncoderTest, WidthBelowOneFailsBeforeAnythingIsWritten) {
    const std::string input = makeFile("in.bin", "abc");
    const std::string output = makeFile("out.trv", "previous");
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in int. Each
    // width must throw before the sink gets a maximum and before the folder changes.
    for (const int width : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(width);
        test::RecordingSink sink;
        try {
            Codificar20(input, output, width, &sink);
            ADD_FAILURE() << "accepted";
        } catch (const EDataError& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid width " + std::to_string(width));
        }
        EXPECT_TRUE(sink.maxValues.empty());
        EXPECT_EQ(test::readFile(output), "previous");
        EXPECT_EQ(entries(), (std::vector<std::string>{"in.bin", "out.trv"}));
    }
}

TEST_F(EncoderTest, InputIsNeverTouched) {
    const std::string bytes = test::randomBytes(100000, 5);
    const std::string input = makeFile("in.bin", bytes);
    ::chmod(input.c_str(), 0444);
    // A fixed old modification time lets the check after each method catch any write, rename or
    // chmod of the read-only input.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, input.c_str(), old, 0), 0);
    const auto before = test::statOf(input);
    for (const Method method : {Method::V20, Method::V12}) {
        EncodeOptions options;
        options.method = method;
        encodeFile(input, Destination::file(path("out.trv")), options);
        const auto after = test::statOf(input);
        EXPECT_EQ(test::readFile(input), bytes);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(entries(), (std::vector<std::string>{"in.bin", "out.trv"}));
        // Read-only as its input: the next run makes a new one.
        ::unlink(path("out.trv").c_str());
    }
}

// Only the last path component reaches the header, with '*' and bytes such as 0x01 and 0x7F each
// turned into '_'.
TEST_F(EncoderTest, HeaderNameIsTheSanitisedFileNamePart) {
    ::mkdir(path("sub").c_str(), 0755);
    const std::string input = makeFile("sub/we*ird\x01.bin", "x");
    Codificar12(input, path("out.trv"));
    const auto lines = test::crlfLines(test::readFile(path("out.trv")));
    EXPECT_EQ(lines.front(), "*** INICIO *** we_ird_.bin *** 1 Bytes *** ");
    EXPECT_EQ(lines.back(), "*** FINAL *** we_ird_.bin *** Codificado en Tarvinel 1.2 ***");

    EncodeOptions options;
    // A name given in the options takes the same rule and replaces the file name; default options
    // give method 2.0 at width 4.
    options.name = "given/na*me\x7f";
    encodeFile(input, Destination::file(path("named.trv")), options);
    EXPECT_EQ(test::crlfLines(test::readFile(path("named.trv"))).front(),
              "*** INICIO *** na_me_ *** 1 Bytes *** 4 De Ancho ***");
}

TEST_F(EncoderTest, ReplacesAnExistingOutputKeepingItsMode) {
    // The old 5000-byte output is longer than the new text, so the single matching data line shows
    // no leftover tail; the 0640 mode is carried over.
    const std::string output = makeFile("out.trv", std::string(5000, 'o'));
    ::chmod(output.c_str(), 0640);
    const std::string input = makeFile("in.bin", "abc");
    Codificar20(input, output, 4);
    EXPECT_EQ(test::dataLinesOf(test::readFile(output)), std::vector<std::string>{"B/;!\"D!Q6u%*c%9["});
    EXPECT_EQ(test::statOf(output).st_mode & 07777, 0640u);
}

TEST_F(EncoderTest, EncodingOntoItsOwnInput) {
    const std::string input = makeFile("abc.txt", "abc");
    // Input and output are the same path: the result must encode the original three bytes and
    // leave only that one file.
    Codificar20(input, input, 4);
    EXPECT_EQ(test::dataLinesOf(test::readFile(input)), std::vector<std::string>{"B/;!\"D!Q6u%*c%9["});
    EXPECT_EQ(entries(), std::vector<std::string>{"abc.txt"});
}

TEST_F(EncoderTest, TextDoesNotDependOnTheBlockSize) {
    for (const Method method : {Method::V20, Method::V12}) {
        for (const int width : {1, 3, 4, 5}) {
            if (method == Method::V12 && width != 1) continue;
            for (const std::size_t size : {0, 12, 13, 14, 90, 91, 92, 116, 117, 118, 500}) {
                SCOPED_TRACE(std::to_string(size) + " bytes, width " + std::to_string(width));
                const std::string input = makeFile("in.bin", test::randomBytes(size, 17));
                EncodeOptions options;
                options.method = method;
                options.width = width;
                const std::string whole = test::writtenTo([&](const Destination& d) { encodeFile(input, d, options); });
                for (const std::size_t blockGroups : {1, 2, 3, 5, 7, 9, 10, 18}) {
                    const std::string blocks = test::writtenTo([&](const Destination& d) {
                        detail::encodeFileInBlocks(input, d, options, nullptr, blockGroups);
                    });
                    ASSERT_EQ(blocks, whole) << "blocks of " << blockGroups;
                }
            }
        }
    }
}

// With 100 groups per block, each block covers 1300 bytes at the default method 2.0, so 100000
// bytes take at least 76 cancel checks. The maximum is set once, progress rises strictly up to the
// clamped size, and a final 0 resets the gauge before finished is reported once.
TEST_F(EncoderTest, ProgressFollowsTheGaugeContract) {
    const std::string input = makeFile("in.bin", test::randomBytes(100000, 2));
    test::RecordingSink sink;
    detail::encodeFileInBlocks(input, Destination::file(path("out.trv")), EncodeOptions{}, &sink, 100);
    EXPECT_EQ(sink.maxValues, std::vector<std::int32_t>{100000});
    EXPECT_EQ(sink.finished, 1);
    ASSERT_GE(sink.progressValues.size(), 3u);
    EXPECT_LE(sink.progressValues.size(), 101u);
    for (std::size_t i = 1; i + 1 < sink.progressValues.size(); ++i)
        EXPECT_GT(sink.progressValues[i], sink.progressValues[i - 1]);
    EXPECT_EQ(sink.progressValues[sink.progressValues.size() - 2], 100000);  // clamped
    EXPECT_EQ(sink.progressValues.back(), 0);
    EXPECT_GE(sink.cancelChecks, 100000 / 1300);
}

TEST_F(EncoderTest, CancelledRunLeavesTheOldOutputAndNoTemporary) {
    const std::string input = makeFile("in.bin", test::randomBytes(50000, 4));
    const std::string output = makeFile("out.trv", "old text");
    test::RecordingSink counter;
    // A first, uncancelled run counts the cancel checks a 50000-byte encode makes, so the loop can
    // also cancel at the very last one.
    detail::encodeFileInBlocks(input, Destination::file(path("count.trv")), EncodeOptions{}, &counter, 20);
    ::unlink(path("count.trv").c_str());
    const int lastCheck = counter.cancelChecks;  // the one just before the output is committed
    for (const int cancelAt : {1, 2, 10, lastCheck}) {
        SCOPED_TRACE(cancelAt);
        test::RecordingSink sink;
        // Returning true at check cancelAt makes the encoder throw ECancelled there; finished is
        // never reported and no temporary file stays behind.
        sink.onCancelCheck = [&](int check) { return check == cancelAt; };
        EXPECT_THROW(detail::encodeFileInBlocks(input, Destination::file(output), EncodeOptions{}, &sink, 20),
                     ECancelled);
        EXPECT_EQ(sink.finished, 0);
        EXPECT_EQ(test::readFile(output), "old text");
        EXPECT_EQ(entries(), (std::vector<std::string>{"in.bin", "out.trv"}));
    }
}

// A device never ends (/dev/zero) or acts when opened: refused as an input
// of every routine before anything is written.
TEST_F(EncoderTest, RefusesADeviceAsInput) {
    // Every routine must throw EInOutError with AccessDenied naming the device path, and the
    // folder stays empty.
    const std::vector<std::pair<const char*, std::function<void()>>> runs{
        {"encode", [&] { Codificar20("/dev/zero", path("out.trv"), 4); }},
        {"decode", [&] { Decodificar20("/dev/zero", path("out.bin"), 4, 10); }},
        {"byte count", [] { LeerBytesCabecera("/dev/zero"); }},
        {"envelope", [] { readEnvelope("/dev/zero"); }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        try {
            run();
            ADD_FAILURE() << "accepted";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), ErrorCode::AccessDenied);
            EXPECT_EQ(e.path(), "/dev/zero");
        }
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(EncoderTest, RefusesTwoGibibytesBeforeWriting) {
    const std::string input = makeFile("big.bin", "");
    // truncate makes a sparse file of 2^31 bytes, one past the largest 32-bit byte count a header
    // can hold; it must be rejected before out.trv exists.
    ASSERT_EQ(::truncate(input.c_str(), 2147483648LL), 0);
    EXPECT_THROW(Codificar12(input, path("out.trv")), EDataError);
    EXPECT_EQ(entries(), std::vector<std::string>{"big.bin"});
}

}  // namespace
}  // namespace tarvinel

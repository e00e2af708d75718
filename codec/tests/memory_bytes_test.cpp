// The core on its own, as a caller without files (a page in a browser) uses
// it: bytes in memory encode to the very text the file layer writes and
// decode back, and an output in memory receives bytes only from a run that
// ends well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

struct Layout {
    const char* name;
    Method method;
    int width;
    std::size_t size;
    bool checksum;
};

using test::PrintTo;

const std::vector<Layout> kLayouts{
    {"method_20_width_4_empty", Method::V20, 4, 0, false},
    {"method_20_width_1_one_line", Method::V20, 1, 13, false},
    {"method_20_width_5_many_blocks", Method::V20, 5, 700000, true},
    {"method_12_one_group_short", Method::V12, 4, 6, true},
    {"method_12_many_blocks", Method::V12, 4, 600000, false},
};

class MemoryRuns : public test::FolderTest, public ::testing::WithParamInterface<Layout> {
protected:
    EncodeOptions encodeOptions() const {
        const Layout& l = GetParam();
        EncodeOptions options{l.method, l.width, "f.bin"};
        options.checksum = l.checksum;
        return options;
    }
};

TEST_P(MemoryRuns, EncodeTheFileLayersTextAndDecodeBackToTheBytes) {
    const Layout& l = GetParam();
    const std::string bytes = test::randomBytes(l.size, 17);
    MemoryOutput text;
    encode(MemoryInput(bytes), text, encodeOptions());
    EXPECT_EQ(text.bytes(), encodedText(bytes, l.method, l.width, "f.bin", l.checksum));

    MemoryOutput decoded;
    const DecodeResult result = decode(MemoryInput(text.bytes()), decoded, DecodeOptions{});
    EXPECT_EQ(decoded.bytes(), bytes);
    EXPECT_EQ(result.method, l.method);
    EXPECT_EQ(result.byteCount, static_cast<std::int32_t>(l.size));
    EXPECT_EQ(result.checksum, l.checksum ? ChecksumStatus::Ok : ChecksumStatus::None);
    EXPECT_EQ(readEnvelope(MemoryInput(text.bytes())).name, "f.bin");
}

INSTANTIATE_TEST_SUITE_P(Layouts, MemoryRuns, ::testing::ValuesIn(kLayouts), test::byName);

class MemoryOutputs : public test::FolderTest {};

TEST_F(MemoryOutputs, KeepWhatTheyHadWhenARunFails) {
    const std::string bytes = test::randomBytes(5000, 5);
    MemoryOutput out;
    encode(MemoryInput("first"), out, EncodeOptions{Method::V20, 4, "first"});
    const std::string before = out.bytes();

    std::string damaged = encodedText(bytes, Method::V20, 4, "f.bin", true);
    damaged[damaged.size() / 2] ^= 1;  // a data character: strict decoding stops there
    EXPECT_THROW(decode(MemoryInput(damaged), out, DecodeOptions{}), EDataError);
    EXPECT_THROW(encode(MemoryInput(bytes), out, EncodeOptions{Method::V20, 0, "f.bin"}), EDataError);
    EXPECT_EQ(out.bytes(), before);
}

TEST_F(MemoryOutputs, TakeTheDefaultHeaderNameFromTheInputsName) {
    MemoryOutput out;
    encode(MemoryInput("abc", "folder/report.pdf"), out, EncodeOptions{});
    EXPECT_EQ(readHeader(MemoryInput(out.bytes())).name, "report.pdf");
}

}  // namespace
}  // namespace tarvinel

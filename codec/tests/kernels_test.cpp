#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernels.hpp"

namespace tarvinel::detail {
namespace {

std::string encode20(const std::vector<std::uint8_t>& group) {
    std::string out(16, '\0');
    encodeGroups20(group.data(), 1, out.data());
    return out;
}

TEST(Kernels20, WorkedExampleAbcWithPad) {
    const std::vector<std::uint8_t> group{0x61, 0x62, 0x63, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::string expected{66, 47, 59, 33, 34, 68, 33, 81, 54, 117, 37, 42, 99, 37, 57, 91};
    EXPECT_EQ(encode20(group), expected);
    std::vector<std::uint8_t> back(13);
    EXPECT_EQ(decodeGroups20(expected.data(), 1, back.data()), 1u);
    EXPECT_EQ(back, group);
}

TEST(Kernels20, ExtremeGroups) {
    EXPECT_EQ(encode20(std::vector<std::uint8_t>(13, 0xFF)), std::string("x.x.x.x.x.x.x.x."));
    EXPECT_EQ(encode20(std::vector<std::uint8_t>(13, 0x00)), std::string(16, '!'));
}

TEST(Kernels12, WorkedExampleAbc) {
    const std::uint8_t group[7] = {97, 98, 99, 1, 2, 3, 4};
    char out[8];
    encodeGroups12(group, 1, out);
    EXPECT_EQ(std::string(out, 8), "QymQ))'%");
    std::uint8_t back[7];
    EXPECT_EQ(decodeGroups12(out, 1, back), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 7), std::vector<std::uint8_t>(group, group + 7));
}

TEST(Kernels12, EmptyInputPadGroup) {
    const std::uint8_t group[7] = {1, 2, 3, 4, 5, 6, 7};
    char out[8];
    encodeGroups12(group, 1, out);
    EXPECT_EQ(std::string(out, 8), std::string({33, 97, 97, 81, 65, 53, 45, 40}));
}

}  // namespace
}  // namespace tarvinel::detail

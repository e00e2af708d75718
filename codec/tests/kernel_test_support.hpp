// What the tests of the kernel paths share: random bytes as the kernels take
// them, and each path shown by its name in test names and failures.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kernels/kernel_table.hpp"
#include "test_data.hpp"

namespace tarvinel::detail {

inline std::vector<std::uint8_t> randomByteVector(std::size_t size, std::uint64_t seed) {
    const std::string bytes = test::randomBytes(size, seed);
    return {bytes.begin(), bytes.end()};
}

inline void PrintTo(KernelPath path, std::ostream* os) { *os << kernelPathName(path); }

inline std::string pathName(const ::testing::TestParamInfo<KernelPath>& info) {
    return std::string(kernelPathName(info.param));
}

}  // namespace tarvinel::detail

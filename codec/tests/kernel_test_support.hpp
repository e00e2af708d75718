// What the tests of the kernel paths share: random bytes as the kernels take
// them, each path shown by its name in test names and failures, and a test
// of a path this processor cannot run reported skipped by that name.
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

// Every path is a case on every processor: one that cannot run it shows the
// case skipped, rather than leaving it out unseen or testing another path
// under its name.
inline void skipWhereNotRun(KernelPath path) {
    for (const KernelPath runs : supportedKernelPaths())
        if (runs == path) return;
    GTEST_SKIP() << "this processor cannot run the " << kernelPathName(path) << " kernel path";
}

class OnKernelPath : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override { skipWhereNotRun(GetParam()); }
};

}  // namespace tarvinel::detail

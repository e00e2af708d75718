// A kernel path forced through TARVINEL_KERNELS that this processor cannot
// run, or that does not exist, is reported to the program, never replaced
// by another path behind its back. The processor is pretended to lack
// AVX-512 or AVX2, since the one the tests run on may have both.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "kernel_choice.hpp"
#include "kernel_test_support.hpp"
#include "kernels/kernel_table.hpp"
#include "named_cases.hpp"

namespace tarvinel::detail {
namespace {

using test::PretendedProcessor;
using Lacking = PretendedProcessor::Lacking;

struct ForcedCase {
    const char* name;
    std::optional<std::string> forced;  // nullopt: unset
    Lacking lacking;
    std::optional<ErrorCode> problem;  // nullopt: the path can be taken
    const char* message;
};

using test::PrintTo;

const ForcedCase kCases[] = {
    {"unset", std::nullopt, Lacking::Avx512, std::nullopt, ""},
    {"empty", "", Lacking::Avx2AndAvx512, std::nullopt, ""},
    {"scalar_anywhere", "scalar", Lacking::Avx2AndAvx512, std::nullopt, ""},
    {"avx2_without_avx512", "avx2", Lacking::Avx512, std::nullopt, ""},
    {"avx512_without_avx512", "avx512", Lacking::Avx512, ErrorCode::KernelPathNotRun,
     "TARVINEL_KERNELS=avx512: this processor cannot run that kernel path"},
    {"avx512_without_avx2", "avx512", Lacking::Avx2AndAvx512, ErrorCode::KernelPathNotRun,
     "TARVINEL_KERNELS=avx512: this processor cannot run that kernel path"},
    {"avx2_without_avx2", "avx2", Lacking::Avx2AndAvx512, ErrorCode::KernelPathNotRun,
     "TARVINEL_KERNELS=avx2: this processor cannot run that kernel path"},
    {"unknown_name", "sse4", Lacking::Avx512, ErrorCode::UnknownKernelPath,
     "TARVINEL_KERNELS=sse4: no such kernel path (scalar, avx2 or avx512)"},
    {"name_in_capitals", "AVX2", Lacking::Avx512, ErrorCode::UnknownKernelPath,
     "TARVINEL_KERNELS=AVX2: no such kernel path (scalar, avx2 or avx512)"},
    {"name_with_a_blank", "avx2 ", Lacking::Avx512, ErrorCode::UnknownKernelPath,
     "TARVINEL_KERNELS=avx2 : no such kernel path (scalar, avx2 or avx512)"},
};

class ForcedKernelPathTest : public ::testing::TestWithParam<ForcedCase> {};

TEST_P(ForcedKernelPathTest, AProblemIsReportedNamingThePath) {
    const ForcedCase& c = GetParam();
    const PretendedProcessor processor(c.lacking);
    const test::ForcedKernels forced(c.forced);
    const std::optional<EKernelPath> problem = forcedKernelPathProblem();
    ASSERT_EQ(problem.has_value(), c.problem.has_value()) << (problem ? problem->what() : "no problem");
    if (!problem) return;
    EXPECT_EQ(problem->code(), *c.problem);
    EXPECT_EQ(problem->requested(), *c.forced);
    EXPECT_STREQ(problem->what(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Values, ForcedKernelPathTest, ::testing::ValuesIn(kCases), test::byName);

bool listed(KernelPath path) {
    const auto paths = supportedKernelPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// What the pretended processor lacks is gone from every choice the codec
// makes, and comes back with the processor as it is.
TEST(PretendedProcessorTest, HidesThePathsItLacksAndGivesThemBack) {
    const std::vector<KernelPath> real(supportedKernelPaths().begin(), supportedKernelPaths().end());
    const KernelPath inUse = activeKernelPath();
    {
        const PretendedProcessor processor(Lacking::Avx512);
        EXPECT_FALSE(listed(KernelPath::Avx512));
        EXPECT_EQ(listed(KernelPath::Avx2), std::count(real.begin(), real.end(), KernelPath::Avx2) == 1);
        EXPECT_NE(activeKernelPath(), KernelPath::Avx512);
        useKernelPath(KernelPath::Avx512);
        EXPECT_NE(activeKernelPath(), KernelPath::Avx512);
    }
    {
        const PretendedProcessor processor(Lacking::Avx2AndAvx512);
        EXPECT_EQ(std::vector<KernelPath>(supportedKernelPaths().begin(), supportedKernelPaths().end()),
                  std::vector<KernelPath>{KernelPath::Scalar});
        EXPECT_EQ(activeKernelPath(), KernelPath::Scalar);
    }
    EXPECT_EQ(std::vector<KernelPath>(supportedKernelPaths().begin(), supportedKernelPaths().end()), real);
    EXPECT_EQ(activeKernelPath(), inUse);
}

}  // namespace
}  // namespace tarvinel::detail

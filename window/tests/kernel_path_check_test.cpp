// A kernel path that TARVINEL_KERNELS forces and this processor cannot run,
// or one that does not exist, keeps the window from opening, after an error
// box in Spanish naming it; a path it runs opens the window without a word.
// The processor is pretended to lack AVX-512 or AVX2, since the one the
// tests run on may have both.
#include "FakeDialogs.hpp"
#include "KernelPathCheck.hpp"

#include "kernel_choice.hpp"
#include "named_cases.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarvinel::window::test {
namespace {

using tarvinel::test::PretendedProcessor;
using Lacking = PretendedProcessor::Lacking;

struct CheckCase {
    const char* name;
    std::optional<std::string> forced;
    Lacking lacking;
    const char* shown;  // the error box's text, or nullptr: the window opens
};

using tarvinel::test::PrintTo;

const CheckCase kCases[] = {
    {"unset", std::nullopt, Lacking::Avx2AndAvx512, nullptr},
    {"scalar", "scalar", Lacking::Avx2AndAvx512, nullptr},
    {"avx2_without_avx512", "avx2", Lacking::Avx512, nullptr},
    {"avx512_without_avx512", "avx512", Lacking::Avx512,
     "La variable de entorno TARVINEL_KERNELS pide el camino de cálculo «avx512», pero este procesador no "
     "tiene sus instrucciones: Tarvinel no se abre."},
    {"avx2_without_avx2", "avx2", Lacking::Avx2AndAvx512,
     "La variable de entorno TARVINEL_KERNELS pide el camino de cálculo «avx2», pero este procesador no "
     "tiene sus instrucciones: Tarvinel no se abre."},
    {"unknown_name", "sse4", Lacking::Avx512,
     "La variable de entorno TARVINEL_KERNELS pide «sse4», que no es ninguno de los caminos de cálculo de "
     "Tarvinel (scalar, avx2 o avx512): Tarvinel no se abre."},
    {"name_with_an_escape_sequence", "avx\x1b[2J", Lacking::Avx512,
     "La variable de entorno TARVINEL_KERNELS pide «avx\\x1b[2J», que no es ninguno de los caminos de "
     "cálculo de Tarvinel (scalar, avx2 o avx512): Tarvinel no se abre."},
};

class KernelPathCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(KernelPathCheckTest, TheWindowOpensOnlyOnAPathThisProcessorRuns) {
    const CheckCase& c = GetParam();
    const PretendedProcessor processor(c.lacking);
    const tarvinel::test::ForcedKernels forced(c.forced);
    FakeDialogs dialogs;
    EXPECT_EQ(forcedKernelPathAccepted(dialogs), c.shown == nullptr);
    const QStringList expected = c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList{};
    EXPECT_EQ(dialogs.errors, expected);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, KernelPathCheckTest, ::testing::ValuesIn(kCases), tarvinel::test::byName);

}  // namespace
}  // namespace tarvinel::window::test

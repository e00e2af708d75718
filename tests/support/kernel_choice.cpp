/*
 * Scope guards over state the whole process shares: the codec's kernel path and the
 * TARVINEL_KERNELS environment variable. Each constructor saves the current value before changing
 * it, and each destructor puts it back.
 */
#include "kernel_choice.hpp"

#include <cstdlib>

#include "kernels/kernel_table.hpp"

namespace tarvinel::test {
namespace {

constexpr const char* kVariable = "TARVINEL_KERNELS";

void setVariable(const std::optional<std::string>& value) {
    if (value) {
        ::setenv(kVariable, value->c_str(), 1);
    } else {
        ::unsetenv(kVariable);
    }
}

}  // namespace

// The path in use is saved before the cap below is set.
PretendedProcessor::PretendedProcessor(Lacking lacking) : pathBefore_(static_cast<int>(detail::activeKernelPath())) {
    // Lacking Avx512 caps the processor at Avx2; the other choice caps it at Scalar.
    detail::pretendCpuRunsAtMost(lacking == Lacking::Avx512 ? detail::KernelPath::Avx2 : detail::KernelPath::Scalar);
}

PretendedProcessor::~PretendedProcessor() {
    detail::pretendCpuRunsAtMost(std::nullopt);
    // The cap is lifted first, and then the saved path is set in use again.
    detail::useKernelPath(static_cast<detail::KernelPath>(pathBefore_));
}

ForcedKernels::ForcedKernels(const std::optional<std::string>& value) {
    // An unset variable leaves before_ empty, so the destructor unsets it again.
    if (const char* now = std::getenv(kVariable)) before_ = now;
    setVariable(value);
}

ForcedKernels::~ForcedKernels() { setVariable(before_); }

}  // namespace tarvinel::test

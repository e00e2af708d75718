// The kernel path a test sets the scene for: a processor that lacks AVX-512
// or AVX2 (this machine may have both), and TARVINEL_KERNELS as a user sets
// it, each for one scope.
#pragma once

#include <optional>
#include <string>

namespace tarvinel::test {

// While it lives, the codec takes this processor for one without the
// instructions named: the paths they carry are neither listed nor used,
// and refused when TARVINEL_KERNELS forces them. The path in use before
// comes back after.
class PretendedProcessor {
public:
    enum class Lacking { Avx512, Avx2AndAvx512 };
    explicit PretendedProcessor(Lacking lacking);
    ~PretendedProcessor();
    PretendedProcessor(const PretendedProcessor&) = delete;
    PretendedProcessor& operator=(const PretendedProcessor&) = delete;

private:
    int pathBefore_;
};

// TARVINEL_KERNELS set to `value` (nullopt: unset) while it lives; the value
// before comes back after.
class ForcedKernels {
public:
    explicit ForcedKernels(const std::optional<std::string>& value);
    ~ForcedKernels();
    ForcedKernels(const ForcedKernels&) = delete;
    ForcedKernels& operator=(const ForcedKernels&) = delete;

private:
    std::optional<std::string> before_;
};

}  // namespace tarvinel::test

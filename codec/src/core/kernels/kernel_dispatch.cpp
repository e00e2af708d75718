// Chooses the kernel path once: the best the CPU runs, unless
// TARVINEL_KERNELS names another one it runs. A forced path the CPU cannot
// run is reported by forcedKernelPathProblem(), for the programs to refuse
// it; the codec itself never ends a process.
#include <array>
#include <atomic>
#include <cstdlib>

#include "kernel_table.hpp"
#include "scalar/scalar_kernels.hpp"

// Each SIMD path is built only for its own processor: x86's AVX2 and
// AVX-512, WebAssembly's 128-bit SIMD in a module built with it (a browser
// without SIMD gets the module built without it, and the scalar path).
#if defined(__x86_64__) || defined(__i386__)
#define TARVINEL_X86_KERNELS 1
#include "avx2/avx2_kernels.hpp"
#include "avx512/avx512_kernels.hpp"
#endif
#if defined(__wasm_simd128__)
#define TARVINEL_WASM128_KERNELS 1
#include "wasm128/wasm128_kernels.hpp"
#endif

namespace tarvinel::detail {
namespace {

// Every path, from the plainest to the best.
constexpr std::array kPaths{KernelPath::Scalar, KernelPath::Wasm128, KernelPath::Avx2, KernelPath::Avx512};

const KernelSet& tablesOf(KernelPath path) noexcept {
    switch (path) {
        case KernelPath::Scalar: break;
#ifdef TARVINEL_WASM128_KERNELS
        case KernelPath::Wasm128: return wasm128::kKernels;
#else
        case KernelPath::Wasm128: break;
#endif
#ifdef TARVINEL_X86_KERNELS
        case KernelPath::Avx2: return avx2::kKernels;
        case KernelPath::Avx512: return avx512::kKernels;
#else
        case KernelPath::Avx2:
        case KernelPath::Avx512: break;
#endif
    }
    return scalar::kKernels;
}

bool cpuRuns(KernelPath path) noexcept {
    switch (path) {
        case KernelPath::Scalar: return true;
#ifdef TARVINEL_WASM128_KERNELS
        // An engine without SIMD refuses the whole module.
        case KernelPath::Wasm128: return true;
#else
        case KernelPath::Wasm128: return false;
#endif
#ifdef TARVINEL_X86_KERNELS
        case KernelPath::Avx2: return avx2::cpuRuns();
        case KernelPath::Avx512: return avx512::cpuRuns();
#else
        case KernelPath::Avx2:
        case KernelPath::Avx512: return false;
#endif
    }
    return false;
}

struct Supported {
    std::array<KernelPath, kPaths.size()> paths{};
    std::size_t count = 0;
};

const Supported& supported() noexcept {
    static const Supported list = [] {
        Supported s;
        for (const KernelPath path : kPaths)
            if (cpuRuns(path)) s.paths[s.count++] = path;
        return s;
    }();
    return list;
}

// The best path tests let this process believe the CPU has; -1: as probed.
std::atomic<int> pretendedBest{-1};

bool supports(KernelPath path) noexcept {
    const auto paths = supportedKernelPaths();
    for (const KernelPath p : paths)
        if (p == path) return true;
    return false;
}

const char* forcedPathName() noexcept {
    const char* forced = std::getenv("TARVINEL_KERNELS");
    return forced != nullptr && *forced != '\0' ? forced : nullptr;
}

KernelPath initialPath() noexcept {
    if (const char* forced = forcedPathName()) {
        if (const auto path = kernelPathNamed(forced); path && supports(*path)) return *path;
    }
    return supportedKernelPaths().back();
}

std::atomic<KernelPath>& active() noexcept {
    static std::atomic<KernelPath> path{initialPath()};
    return path;
}

}  // namespace

std::span<const KernelPath> allKernelPaths() noexcept { return kPaths; }

std::string_view kernelPathName(KernelPath path) noexcept {
    switch (path) {
        case KernelPath::Scalar: return "scalar";
        case KernelPath::Wasm128: return "wasm128";
        case KernelPath::Avx2: return "avx2";
        case KernelPath::Avx512: return "avx512";
    }
    return "?";
}

std::optional<KernelPath> kernelPathNamed(std::string_view name) noexcept {
    for (const KernelPath path : allKernelPaths())
        if (kernelPathName(path) == name) return path;
    return std::nullopt;
}

std::span<const KernelPath> supportedKernelPaths() noexcept {
    const Supported& s = supported();
    std::size_t count = s.count;
    if (const int best = pretendedBest.load(std::memory_order_relaxed); best >= 0) {
        while (count > 1 && static_cast<int>(s.paths[count - 1]) > best) --count;
    }
    return {s.paths.data(), count};
}

const KernelSet& kernelSet(KernelPath path) noexcept { return supports(path) ? tablesOf(path) : scalar::kKernels; }

KernelPath activeKernelPath() noexcept { return active().load(std::memory_order_relaxed); }

const MethodKernels& kernelsFor(Method method) noexcept { return kernelSet(activeKernelPath()).of(method); }

void useKernelPath(KernelPath path) noexcept {
    if (supports(path)) active().store(path, std::memory_order_relaxed);
}

void pretendCpuRunsAtMost(std::optional<KernelPath> best) noexcept {
    pretendedBest.store(best ? static_cast<int>(*best) : -1, std::memory_order_relaxed);
    if (!supports(activeKernelPath())) active().store(supportedKernelPaths().back(), std::memory_order_relaxed);
}

}  // namespace tarvinel::detail

namespace tarvinel {

std::optional<EKernelPath> forcedKernelPathProblem() {
    const char* forced = detail::forcedPathName();
    if (forced == nullptr) return std::nullopt;
    const auto path = detail::kernelPathNamed(forced);
    if (!path) return EKernelPath(ErrorCode::UnknownKernelPath, forced);
    if (!detail::supports(*path)) return EKernelPath(ErrorCode::KernelPathNotRun, forced);
    return std::nullopt;
}

}  // namespace tarvinel

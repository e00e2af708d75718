// Chooses the kernel path once: the best the CPU runs, unless
// TARVINEL_KERNELS names another one it runs.
#include <array>
#include <atomic>
#include <cstdlib>

#include "avx2/avx2_kernels.hpp"
#include "avx512/avx512_kernels.hpp"
#include "kernel_table.hpp"
#include "scalar/scalar_kernels.hpp"

namespace tarvinel::detail {
namespace {

// Pairs a path with its kernel table; the order of kPaths is kept by supported(), which puts the
// best supported path last.
struct PathEntry {
    KernelPath path;
    const KernelSet* kernels;
};

// From the plainest to the best.
const std::array<PathEntry, 3> kPaths{{
    {KernelPath::Scalar, &scalar::kKernels},
    {KernelPath::Avx2, &avx2::kKernels},
    {KernelPath::Avx512, &avx512::kKernels},
}};

// Scalar always runs; the final return covers a value outside the three enumerators.
bool cpuRuns(KernelPath path) noexcept {
    switch (path) {
        case KernelPath::Scalar: return true;
        case KernelPath::Avx2: return avx2::cpuRuns();
        case KernelPath::Avx512: return avx512::cpuRuns();
    }
    return false;
}

// Null when the path is not in kPaths.
const PathEntry* entryOf(KernelPath path) noexcept {
    for (const PathEntry& entry : kPaths)
        if (entry.path == path) return &entry;
    return nullptr;
}

struct Supported {
    std::array<KernelPath, kPaths.size()> paths{};
    std::size_t count = 0;
};

// Built on first call under C++ static initialisation, so concurrent first calls see one list.
// Scalar always passes, so the list is never empty.
const Supported& supported() noexcept {
    static const Supported list = [] {
        Supported s;
        for (const PathEntry& entry : kPaths)
            if (cpuRuns(entry.path)) s.paths[s.count++] = entry.path;
        return s;
    }();
    return list;
}

bool supports(KernelPath path) noexcept {
    const auto paths = supportedKernelPaths();
    for (const KernelPath p : paths)
        if (p == path) return true;
    return false;
}

// The variable is honoured only when it names a path exactly and the CPU runs it; asking for
// "avx512" on a CPU with only AVX2 falls back to the best supported path.
KernelPath initialPath() noexcept {
    if (const char* forced = std::getenv("TARVINEL_KERNELS")) {
        if (const auto path = kernelPathNamed(forced); path && supports(*path)) return *path;
    }
    return supportedKernelPaths().back();
}

// The environment is read once, on the first use of the active path.
std::atomic<KernelPath>& active() noexcept {
    static std::atomic<KernelPath> path{initialPath()};
    return path;
}

}  // namespace

std::string_view kernelPathName(KernelPath path) noexcept {
    switch (path) {
        case KernelPath::Scalar: return "scalar";
        case KernelPath::Avx2: return "avx2";
        case KernelPath::Avx512: return "avx512";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Matches the lowercase names above exactly, so "AVX2" gives nullopt.
std::optional<KernelPath> kernelPathNamed(std::string_view name) noexcept {
    for (const KernelPath path : {KernelPath::Scalar, KernelPath::Avx2, KernelPath::Avx512})
        if (kernelPathName(path) == name) return path;
    return std::nullopt;
}

std::span<const KernelPath> supportedKernelPaths() noexcept {
    const Supported& s = supported();
    return {s.paths.data(), s.count};
}

const KernelSet& kernelSet(KernelPath path) noexcept {
    const PathEntry* entry = supports(path) ? entryOf(path) : nullptr;
    // An unsupported path yields the scalar set rather than null.
    return entry ? *entry->kernels : scalar::kKernels;
}

// Relaxed ordering: the path is read on its own, and no other data is published through it.
KernelPath activeKernelPath() noexcept { return active().load(std::memory_order_relaxed); }

const MethodKernels& kernelsFor(Method method) noexcept { return kernelSet(activeKernelPath()).of(method); }

void useKernelPath(KernelPath path) noexcept {
    // An unsupported path is ignored and the active one stays.
    if (supports(path)) active().store(path, std::memory_order_relaxed);
}

}  // namespace tarvinel::detail

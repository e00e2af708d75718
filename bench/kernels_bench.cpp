// Throughput of the hot loops on buffers that stay in the caches, for every
// kernel path this CPU runs, beside memcpy of the same buffer in the same
// run. Counted in binary-side bytes (the bytes before encoding / after
// decoding), so that every figure compares directly with the memcpy of the
// same size. Names: <operation>/<path>/<width>/<bytes>.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels/alphabet.hpp"
#include "kernels/kernel_table.hpp"

namespace tarvinel::detail {
namespace {

// Two cache-resident buffer sizes, 128 KiB and 1 MiB. Every codec benchmark crosses each of them
// with each width it runs, and memcpy runs each one alone.
constexpr std::int64_t kSizes[] = {128 * 1024, 1024 * 1024};

std::vector<std::uint8_t> randomBytes(std::size_t size) {
    // A fixed seed gives the same bytes on every run and in every benchmark, so the kernel paths
    // and memcpy are measured on identical input.
    std::mt19937_64 rng(20240613);
    std::vector<std::uint8_t> bytes(size);
    // Each byte keeps the low 8 bits of one 64-bit draw.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Google Benchmark's bytes_per_second counts in binary units (GiB/s); the
// targets are decimal, so each benchmark shows GB/s too.
void reportBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    // Binary-side bytes over all timed iterations. For example, 1,000 iterations of a 1 MiB buffer
    // count 1,048,576,000 bytes.
    const auto total = static_cast<std::int64_t>(state.iterations() * bytesPerIteration);
    state.SetBytesProcessed(total);
    // kIsRate divides the total by the elapsed time, and kIs1000 scales by 1000 rather than 1024.
    // The counter therefore reads in decimal GB/s beside the binary figure.
    state.counters["GB/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

void memcpyBaseline(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> in = randomBytes(size);
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), size);
        // out is never read. DoNotOptimize and ClobberMemory keep the compiler from dropping the
        // copy as dead work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportBytes(state, size);
}

// The buffer's groups, rounded down to whole data lines so that the
// decoders see only full lines.
struct Workload {
    const MethodKernels& kernels;
    // Groups per data line: the width that encodeLines and decodeFullLines are given.
    std::size_t lineGroups;
    // Groups actually encoded, always a whole multiple of lineGroups.
    std::size_t groups;
    std::vector<std::uint8_t> bytes;
    std::vector<char> text;

    // groups rounds the buffer down to whole lines. For example, if size / groupBytes is 1000 and
    // width is 3, groups is 999 (333 lines). bytes then holds exactly 999 groups, and text is
    // sized by lineChars for the same groups and width.
    Workload(const MethodKernels& k, std::size_t width, std::size_t size)
        : kernels(k),
          lineGroups(width),
          groups(size / k.groupBytes / width * width),
          bytes(randomBytes(groups * k.groupBytes)),
          text(k.lineChars(groups, width)) {
        // The text is encoded once, outside the timed loop, so every decoder benchmark starts from
        // valid text that matches bytes.
        k.encodeLines(bytes.data(), groups, width, text.data());
    }
};

void encode(benchmark::State& state, const MethodKernels& kernels) {
    Workload w(kernels, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        // The encoder's result is handed to DoNotOptimize so the call cannot be discarded.
        benchmark::DoNotOptimize(kernels.encodeLines(w.bytes.data(), w.groups, w.lineGroups, w.text.data()));
        benchmark::ClobberMemory();
    }
    reportBytes(state, w.bytes.size());
}

void decodeStrict(benchmark::State& state, const MethodKernels& kernels) {
    Workload w(kernels, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    std::vector<std::uint8_t> out(w.bytes.size());
    // This division is exact because Workload made groups a multiple of lineGroups.
    const std::size_t lines = w.groups / w.lineGroups;
    for (auto _ : state) {
        const LinesDecoded done =
            kernels.decodeFullLines(w.text.data(), w.text.size(), w.lineGroups, lines, out.data());
        // An early stop marks the benchmark as failed. The loop still runs to its end.
        if (done.lines != lines) state.SkipWithError("the decoder stopped early");
        benchmark::ClobberMemory();
    }
    // out holds the last iteration's output. It is compared once, after timing, so the comparison
    // stays out of the measured figure.
    if (out != w.bytes) state.SkipWithError("the decoder gave other bytes");
    reportBytes(state, w.bytes.size());
}

// The recovery decoder, on the groups of one long line.
void decodeLenient(benchmark::State& state, const MethodKernels& kernels) {
    const auto size = static_cast<std::size_t>(state.range(1));
    // The width equals the group count, so Workload's rounding keeps every group and encodes them
    // all as one long line. The width argument the benchmark was registered with is ignored here.
    const std::size_t groups = size / kernels.groupBytes;
    Workload w(kernels, groups, size);
    std::vector<std::uint8_t> out(w.bytes.size());
    for (auto _ : state) {
        // The return value is not checked. Correctness rests on the comparison after the loop.
        kernels.decodeGroupsLenient(w.text.data(), groups, out.data());
        benchmark::ClobberMemory();
    }
    if (out != w.bytes) state.SkipWithError("the lenient decoder gave other bytes");
    reportBytes(state, w.bytes.size());
}

using Operation = void (*)(benchmark::State&, const MethodKernels&);

void registerFor(const std::string& name, Operation operation, const MethodKernels& kernels, std::size_t minWidth,
                 std::size_t maxWidth) {
    // One registered benchmark per name. It receives operation together with this method's kernel
    // table.
    auto* b = benchmark::RegisterBenchmark(name.c_str(), operation, kernels);
    b->ArgNames({"width", "bytes"});
    // Every width from minWidth to maxWidth inclusive is paired with every size. For example,
    // three widths give six argument pairs, each reported as width/bytes.
    for (std::size_t width = minWidth; width <= maxWidth; ++width)
        for (const std::int64_t size : kSizes) b->Args({static_cast<std::int64_t>(width), size});
}

void registerAll() {
    // memcpy takes only the size, as range(0).
    auto* copy = benchmark::RegisterBenchmark("memcpy", memcpyBaseline);
    for (const std::int64_t size : kSizes) copy->Arg(size);
    // Only the paths supportedKernelPaths reports are registered. Each adds its name as a suffix,
    // giving names such as encode20/<path>.
    for (const KernelPath path : supportedKernelPaths()) {
        const KernelSet& set = kernelSet(path);
        const std::string suffix = "/" + std::string(kernelPathName(path));
        registerFor("encode20" + suffix, encode, set.method20, kMinWidth20, kMaxWidth20);
        registerFor("decode20" + suffix, decodeStrict, set.method20, kMinWidth20, kMaxWidth20);
        // Method 1.2 has a single line width, so its min and max are both kGroupsPerLine12.
        registerFor("encode12" + suffix, encode, set.method12, kGroupsPerLine12, kGroupsPerLine12);
        registerFor("decode12" + suffix, decodeStrict, set.method12, kGroupsPerLine12, kGroupsPerLine12);
        // Width 1 only fills the argument pair. decodeLenient reads only range(1) and picks its
        // own width.
        registerFor("lenient20" + suffix, decodeLenient, set.method20, 1, 1);
        registerFor("lenient12" + suffix, decodeLenient, set.method12, 1, 1);
    }
}

}  // namespace
}  // namespace tarvinel::detail

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the benchmark library's own flags. Anything left over is an unknown
    // argument, and the program exits 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Registration happens after Initialize and before RunSpecifiedBenchmarks, so filters on the
    // command line apply to these benchmarks.
    tarvinel::detail::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

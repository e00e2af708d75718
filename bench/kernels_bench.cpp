// Throughput of the hot loops on buffers that stay in the L2 cache, counted
// in binary-side bytes (the bytes before encoding / after decoding), so that
// every figure compares directly with the memcpy of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernels.hpp"

namespace tarvinel::detail {
namespace {

constexpr int kWidth = 4;

std::vector<std::uint8_t> randomBytes(std::size_t size) {
    std::mt19937_64 rng(20240613);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Groups of the buffer, rounded down to whole data lines so that the decoders
// see only full lines.
std::size_t groupsIn(std::size_t size, std::size_t groupBytes, std::size_t groupsPerLine) {
    return size / groupBytes / groupsPerLine * groupsPerLine;
}

// Google Benchmark's bytes_per_second counts in binary units (GiB/s); the
// targets are decimal, so each benchmark shows GB/s too.
void reportBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    const auto total = static_cast<std::int64_t>(state.iterations() * bytesPerIteration);
    state.SetBytesProcessed(total);
    state.counters["GB/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

void memcpyBaseline(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> in = randomBytes(size);
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportBytes(state, size);
}

void encode20(benchmark::State& state) {
    const std::size_t groups = groupsIn(static_cast<std::size_t>(state.range(0)), kGroupBytes20, kWidth);
    const std::vector<std::uint8_t> in = randomBytes(groups * kGroupBytes20);
    std::vector<char> text(lineChars20(groups, kWidth));
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeLines20(in.data(), groups, kWidth, text.data()));
        benchmark::ClobberMemory();
    }
    reportBytes(state, in.size());
}

void decode20(benchmark::State& state) {
    const std::size_t groups = groupsIn(static_cast<std::size_t>(state.range(0)), kGroupBytes20, kWidth);
    const std::vector<std::uint8_t> in = randomBytes(groups * kGroupBytes20);
    std::vector<char> text(lineChars20(groups, kWidth));
    encodeLines20(in.data(), groups, kWidth, text.data());
    std::vector<std::uint8_t> out(in.size());
    const std::size_t lines = groups / kWidth;
    for (auto _ : state) {
        const LinesDecoded done = decodeFullLines20(text.data(), text.size(), kWidth, lines, out.data());
        if (done.lines != lines) state.SkipWithError("decodeFullLines20 stopped early");
        benchmark::ClobberMemory();
    }
    if (out != in) state.SkipWithError("decodeFullLines20 gave other bytes");
    reportBytes(state, in.size());
}

void encode12(benchmark::State& state) {
    const std::size_t groups = groupsIn(static_cast<std::size_t>(state.range(0)), kGroupBytes12, kGroupsPerLine12);
    const std::vector<std::uint8_t> in = randomBytes(groups * kGroupBytes12);
    std::vector<char> text(lineChars12(groups));
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeLines12(in.data(), groups, text.data()));
        benchmark::ClobberMemory();
    }
    reportBytes(state, in.size());
}

void decode12(benchmark::State& state) {
    const std::size_t groups = groupsIn(static_cast<std::size_t>(state.range(0)), kGroupBytes12, kGroupsPerLine12);
    const std::vector<std::uint8_t> in = randomBytes(groups * kGroupBytes12);
    std::vector<char> text(lineChars12(groups));
    encodeLines12(in.data(), groups, text.data());
    std::vector<std::uint8_t> out(in.size());
    const std::size_t lines = groups / kGroupsPerLine12;
    for (auto _ : state) {
        const LinesDecoded done = decodeFullLines12(text.data(), text.size(), lines, out.data());
        if (done.lines != lines) state.SkipWithError("decodeFullLines12 stopped early");
        benchmark::ClobberMemory();
    }
    if (out != in) state.SkipWithError("decodeFullLines12 gave other bytes");
    reportBytes(state, in.size());
}

// The recovery decoders, on the groups of the same texts without line ends.
template <std::size_t GroupBytes, std::size_t GroupChars, class Encode, class Decode>
void decodeLenient(benchmark::State& state, Encode encode, Decode decode) {
    const std::size_t groups = static_cast<std::size_t>(state.range(0)) / GroupBytes;
    const std::vector<std::uint8_t> in = randomBytes(groups * GroupBytes);
    std::vector<char> text(groups * GroupChars);
    encode(in.data(), groups, text.data());
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        decode(text.data(), groups, out.data());
        benchmark::ClobberMemory();
    }
    if (out != in) state.SkipWithError("lenient decoder gave other bytes");
    reportBytes(state, in.size());
}

void decode20Lenient(benchmark::State& state) {
    decodeLenient<kGroupBytes20, kGroupChars20>(state, encodeGroups20, decodeGroups20Lenient);
}

void decode12Lenient(benchmark::State& state) {
    decodeLenient<kGroupBytes12, kGroupChars12>(state, encodeGroups12, decodeGroups12Lenient);
}

void bufferSizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t kib : {128, 512, 1024}) b->Arg(kib * 1024);
}

BENCHMARK(memcpyBaseline)->Apply(bufferSizes);
BENCHMARK(encode20)->Apply(bufferSizes);
BENCHMARK(decode20)->Apply(bufferSizes);
BENCHMARK(encode12)->Apply(bufferSizes);
BENCHMARK(decode12)->Apply(bufferSizes);
BENCHMARK(decode20Lenient)->Apply(bufferSizes);
BENCHMARK(decode12Lenient)->Apply(bufferSizes);

}  // namespace
}  // namespace tarvinel::detail

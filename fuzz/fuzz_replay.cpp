// Runs saved fuzz inputs through the very harness functions the fuzzers use,
// so that every build (gcc, sanitizers) replays the corpus as a plain test.
//
//   fuzz_replay CORPUS_ROOT HARNESS...   each harness on CORPUS_ROOT/HARNESS/*
//   fuzz_replay --files HARNESS FILE...  one harness on the given files
//
// A broken property aborts, which fails the test. Under a TARVINEL_KERNELS
// this processor cannot run, nothing is replayed: it says so and exits 77,
// which the test runner shows as skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tarvinel/codec.hpp"

#define TARVINEL_DECLARE_HARNESS(name) extern "C" int name##_TestOneInput(const std::uint8_t* data, std::size_t size);
TARVINEL_DECLARE_HARNESS(fuzz_line_reader)
TARVINEL_DECLARE_HARNESS(fuzz_envelope)
TARVINEL_DECLARE_HARNESS(fuzz_byte_count)
TARVINEL_DECLARE_HARNESS(fuzz_decode)
TARVINEL_DECLARE_HARNESS(fuzz_str_to_int)
TARVINEL_DECLARE_HARNESS(fuzz_round_trip)

namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Harness {
    std::string_view name;
    Entry entry;
};

constexpr Harness kHarnesses[] = {
    {"fuzz_line_reader", fuzz_line_reader_TestOneInput}, {"fuzz_envelope", fuzz_envelope_TestOneInput},
    {"fuzz_byte_count", fuzz_byte_count_TestOneInput},   {"fuzz_decode", fuzz_decode_TestOneInput},
    {"fuzz_str_to_int", fuzz_str_to_int_TestOneInput},   {"fuzz_round_trip", fuzz_round_trip_TestOneInput},
};

const Harness* harnessNamed(std::string_view name) {
    for (const Harness& h : kHarnesses)
        if (h.name == name) return &h;
    return nullptr;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runOne(const Harness& harness, const fs::path& file) {
    const std::string bytes = readWhole(file);
    std::fprintf(stderr, "%s %s\n", std::string(harness.name).c_str(), file.c_str());
    harness.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The exit status the test runner takes for "skipped".
constexpr int kSkipped = 77;

int usage() {
    std::fprintf(stderr, "usage: fuzz_replay CORPUS_ROOT HARNESS...\n       fuzz_replay --files HARNESS FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    // Replaying on another path than the forced one would pass that path's
    // test without running it.
    if (const auto problem = tarvinel::forcedKernelPathProblem()) {
        const bool lacking = problem->code() == tarvinel::ErrorCode::KernelPathNotRun;
        std::fprintf(stderr, "fuzz_replay: %s%s\n", lacking ? "skipped: " : "", problem->what());
        return lacking ? kSkipped : 2;
    }
    const std::string_view first = argv[1];
    if (first == "--files") {
        const Harness* harness = argc > 3 ? harnessNamed(argv[2]) : nullptr;
        if (!harness) return usage();
        for (int i = 3; i < argc; ++i) runOne(*harness, argv[i]);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        const Harness* harness = harnessNamed(argv[i]);
        if (!harness) return usage();
        const auto files = filesIn(fs::path(argv[1]) / harness->name);
        if (files.empty()) {
            std::fprintf(stderr, "fuzz_replay: no saved inputs for %s\n", argv[i]);
            return 1;
        }
        for (const auto& file : files) runOne(*harness, file);
        std::printf("%s: %zu inputs replayed\n", argv[i], files.size());
    }
    return 0;
}

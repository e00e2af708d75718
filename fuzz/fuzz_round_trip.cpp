// Any bytes, either method, width 1 to 5 (and a width above 5, taken as 5):
// the encoded text has the encoder's envelope and data lines, its probes read
// back what was written, and a strict decode gives back exactly the bytes.
// Every kernel path the CPU runs encodes the same text and decodes it back.
//
// Input: [method/width][blocks] bytes...
#include <algorithm>
#include <cstdint>
#include <string>

#include "decoder.hpp"
#include "encoder.hpp"
#include "file_runs.hpp"
#include "fuzz_support.hpp"
#include "kernels/kernel_table.hpp"
#include "tarvinel/codec.hpp"
#include "text_model.hpp"

using namespace tarvinel;
using namespace tarvinel::fuzz;

namespace {

// Bits 1 to 3 of the first control byte pick one of these eight widths. The 9 checks that a width
// above 5 is taken as 5. The repeated 4 and 2 fill the table to eight entries.
constexpr std::int32_t kRequestedWidths[] = {1, 2, 3, 4, 5, 9, 4, 2};

// The V20 alphabet is printable ASCII without the space. The V12 alphabet runs on to 160, so it
// also holds bytes above 127.
bool inAlphabet(Method method, unsigned char c) { return c >= 33 && c <= (method == Method::V20 ? 126 : 160); }

// V20 packs 13 bytes into 16 characters with `width` groups per line. V12 packs 7 bytes into 8
// characters with 9 groups per line at any width. There is always one group more than the whole
// groups in the input, so an empty input still gives one group. For example, V20 at width 4 with
// 60 bytes gives 60/13+1 = 5 groups, which makes two lines of 64 and 16 characters.
void checkDataLines(const std::vector<std::string>& data, Method method, int width, std::size_t size) {
    const std::size_t groupBytes = method == Method::V20 ? 13 : 7;
    const std::size_t groupChars = method == Method::V20 ? 16 : 8;
    const std::size_t lineGroups = method == Method::V20 ? static_cast<std::size_t>(width) : 9;
    const std::size_t groups = size / groupBytes + 1;
    FUZZ_REQUIRE(data.size() == (groups + lineGroups - 1) / lineGroups, "wrong number of data lines");
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t expected =
            (i + 1 < data.size() ? lineGroups : groups - (data.size() - 1) * lineGroups) * groupChars;
        FUZZ_REQUIRE(data[i].size() == expected, "data line of the wrong length");
        for (const char c : data[i])
            FUZZ_REQUIRE(inAlphabet(method, static_cast<unsigned char>(c)), "character outside the alphabet");
    }
}

void checkEnvelope(const MemFile& text, Method method, int width, std::size_t size) {
    const EnvelopeInfo info = readEnvelope(text.path());
    FUZZ_REQUIRE(info.status == EnvelopeStatus::Found && info.headerLine == 1, "no envelope in an encoded text");
    FUZZ_REQUIRE(info.name == "f.bin", "name not read back");
    FUZZ_REQUIRE(info.byteCountText == std::to_string(size), "byte count field not read back");
    FUZZ_REQUIRE(methodOf(info) == method, "method not read back");
    FUZZ_REQUIRE(info.form == (method == Method::V20 ? HeaderForm::V20 : HeaderForm::V12), "wrong header form");
    // Only the V20 header form carries a width character.
    if (method == Method::V20) FUZZ_REQUIRE(info.widthChar == '0' + width, "width not read back");
    // The byte-count probe reads the header separately from readEnvelope, so it is checked on its
    // own.
    FUZZ_REQUIRE(LeerBytesCabecera(text.path()) == static_cast<std::int32_t>(size), "probe misreads the byte count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ControlBytes control(data, size, 2);
    const std::string_view bytes = control.payload();
    const Method method = (control.at(0) & 1) ? Method::V12 : Method::V20;
    const std::int32_t requested = kRequestedWidths[(control.at(0) >> 1) & 7];
    const int width = std::min(requested, 5);

    const MemFile input(bytes);
    const MemFile text;
    const EncodeOptions encode{method, requested, std::string("f.bin")};
    // The low nibble gives 1 to 16 groups per encoder block, which moves the block boundaries
    // across lines.
    const std::size_t blockGroups = 1 + (control.at(1) & 15);
    const auto paths = detail::supportedKernelPaths();
    // The first supported path gives the reference text. Every other path must encode the same
    // input to exactly the same bytes.
    detail::useKernelPath(paths.front());
    detail::encodeFileInBlocks(input.path(), Destination::descriptor(text.fd()), encode, nullptr, blockGroups);
    const std::string encoded = text.contents();
    FUZZ_REQUIRE(input.contents() == bytes, "the input changed");
    for (const detail::KernelPath path : paths.subspan(1)) {
        detail::useKernelPath(path);
        const MemFile again;
        detail::encodeFileInBlocks(input.path(), Destination::descriptor(again.fd()), encode, nullptr, blockGroups);
        FUZZ_REQUIRE(again.contents() == encoded, "kernel paths encode differently");
    }

    const auto lines = splitLines(encoded);
    // An encoded text has at least a header, one data line and a footer, and its last line ends.
    FUZZ_REQUIRE(lines.size() >= 3 && lines.back().ended, "text too short or without a last line end");
    // Every line end must be a CR LF pair, checked in both directions.
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\r') FUZZ_REQUIRE(i + 1 < encoded.size() && encoded[i + 1] == '\n', "CR without LF");
        if (encoded[i] == '\n') FUZZ_REQUIRE(i > 0 && encoded[i - 1] == '\r', "LF without CR");
    }
    checkDataLines(modelDataLines(lines, 0), method, width, bytes.size());
    FUZZ_REQUIRE(lines.back().text == "*** FINAL *** f.bin *** Codificado en Tarvinel " +
                                          std::string(method == Method::V20 ? "2.0" : "1.2") + " ***",
                 "wrong footer");
    checkEnvelope(text, method, width, bytes.size());

    for (const detail::KernelPath path : paths) {
        detail::useKernelPath(path);
        for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Lenient}) {
            const MemFile out;
            // The decode uses the clamped width and the exact byte count, so a strict decode has
            // no reason to fail.
            const DecodeOptions decode{method, width, static_cast<std::int32_t>(bytes.size()), mode};
            // The high nibble picks the read block, which can split lines and CR LF pairs while
            // each path decodes in both modes.
            detail::decodeFileInBlocks(text.path(), Destination::descriptor(out.fd()), decode, nullptr,
                                       readBlockFor(control.at(1) >> 4, encoded.size()));
            FUZZ_REQUIRE(out.contents() == bytes, "decoding does not give back the bytes");
        }
    }
    return 0;
}

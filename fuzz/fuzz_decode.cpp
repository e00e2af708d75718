// Both decoders, strict and lenient, on any text, with the width and byte
// count taken from the header (as the window and the command line do) or
// from the input, and read blocks of any size.
//
// Properties:
//   * nothing beyond the byte count is ever written;
//   * an error that names a line names a line of the text;
//   * a strict decode that succeeds wrote exactly the byte count, re-encodes
//     to the very data lines of the text, and the lenient decoder gives the
//     same bytes;
//   * a lenient decode reports what it wrote, and writes fewer bytes than
//     the count only from a text it found damaged; every problem it tells
//     names a line of the text, and it tells one at least when damaged.
//
// Input: [mode/method/sources][width/block][count low][count high] text...
#include <algorithm>
#include <cstdint>
#include <string>

#include "decoder.hpp"
#include "file_runs.hpp"
#include "fuzz_support.hpp"
#include "tarvinel/codec.hpp"
#include "text_model.hpp"

using namespace tarvinel;
using namespace tarvinel::fuzz;

namespace {

constexpr std::size_t kControlBytes = 4;

struct Run {
    DecodeOptions options;
    std::size_t readBlock = 0;
};

// The method, width and byte count as the command line takes them from the
// envelope, here from the model of the cutting rules (the probes themselves
// have harnesses of their own).
Method methodFor(std::uint8_t selector, const ModelEnvelope& env) {
    if (selector == 1) return Method::V20;
    if (selector == 2) return Method::V12;
    if (env.method == "Tarvinel 1.2") return Method::V12;
    if (env.method != "Tarvinel 2.0" && env.form == 12) return Method::V12;
    return Method::V20;
}

std::int32_t widthFor(const ControlBytes& control, const ModelEnvelope& env) {
    if (control.at(0) & 0x08) return static_cast<std::int32_t>(control.at(1) & 7) - 1;
    if (env.widthChar >= '0' && env.widthChar <= '9') return env.widthChar - '0';
    return 4;
}

std::int32_t byteCountFor(const ControlBytes& control, const ModelEnvelope& env) {
    if (!(control.at(0) & 0x10)) {
        if (!env.header) return 0;
        try {
            if (env.cut) return StrToInt(env.byteCountField);
        } catch (const EConvertError&) {
        }
    }
    return control.at(2) | (control.at(3) << 8);
}

Run runFor(const ControlBytes& control, const std::vector<ModelLine>& lines) {
    const ModelEnvelope env = modelEnvelope(lines);
    Run run;
    run.options.mode = (control.at(0) & 1) ? DecodeMode::Lenient : DecodeMode::Strict;
    run.options.method = methodFor((control.at(0) >> 1) & 3, env);
    run.options.width = widthFor(control, env);
    run.options.byteCount = byteCountFor(control, env);
    run.readBlock = readBlockFor(control.at(1) >> 4, lines.empty() ? 0 : lines.back().end);
    return run;
}

// The decoded bytes, or empty when the run failed; `failed` tells which.
std::string decode(const MemFile& text, const Run& run, std::size_t lineCount, bool& failed, bool* damaged = nullptr) {
    MemFile out;
    failed = true;
    DecodeResult result;
    std::size_t findings = 0;
    DecodeOptions options = run.options;
    options.onFinding = [&](const Finding& f) {
        ++findings;
        FUZZ_REQUIRE(f.line >= 0 && f.line <= static_cast<std::int64_t>(lineCount),
                     "finding names line " + std::to_string(f.line) + " of a text of " + std::to_string(lineCount) +
                         " lines: " + f.message);
        FUZZ_REQUIRE(!f.message.empty(), "empty finding");
    };
    try {
        result =
            detail::decodeFileInBlocks(text.path(), Destination::descriptor(out.fd()), options, nullptr, run.readBlock);
        failed = false;
    } catch (const EDataError& e) {
        FUZZ_REQUIRE(e.line() >= 0, "negative line number");
        FUZZ_REQUIRE(e.line() <= static_cast<std::int64_t>(lineCount),
                     "error names line " + std::to_string(e.line()) + " of a text of " + std::to_string(lineCount) +
                         " lines: " + e.what());
        if (e.line() > 0)
            FUZZ_REQUIRE(std::string(e.what()).starts_with("Line " + std::to_string(e.line()) + ": "),
                         "message does not name its line");
    } catch (const ERangeError&) {
        FUZZ_REQUIRE(run.options.byteCount < 0, "range error for a byte count of 0 or more");
    }
    const std::string bytes = out.contents();
    FUZZ_REQUIRE(bytes.size() <= static_cast<std::size_t>(std::max(*run.options.byteCount, 0)),
                 "more bytes written than the byte count");
    if (failed) return bytes;
    FUZZ_REQUIRE(static_cast<std::int64_t>(bytes.size()) == result.bytesWritten, "wrong count of bytes written");
    FUZZ_REQUIRE(result.damaged == (findings > 0), "damage without a finding, or a finding without damage");
    if (!result.damaged) FUZZ_REQUIRE(bytes.size() == static_cast<std::size_t>(*run.options.byteCount), "short output");
    if (damaged != nullptr) *damaged = result.damaged;
    return bytes;
}

std::vector<std::string> reencodedDataLines(const std::string& bytes, const DecodeOptions& options) {
    const MemFile in(bytes);
    const MemFile out;
    EncodeOptions encode;
    encode.method = *options.method;
    encode.width = *options.width;
    encode.name = "x";
    encodeFile(in.path(), Destination::descriptor(out.fd()), encode);
    const std::string text = out.contents();
    const auto lines = splitLines(text);
    return modelDataLines(lines, 0);
}

void checkStrictSuccess(const MemFile& text, const std::vector<ModelLine>& lines, const std::string& bytes,
                        const Run& run) {
    if (run.options.method == Method::V12 || run.options.width <= 5) {
        std::size_t header = 0;
        while (!lines[header].text.starts_with("*** INICIO ***")) ++header;
        FUZZ_REQUIRE(reencodedDataLines(bytes, run.options) == modelDataLines(lines, header),
                     "strict decode accepted data lines that do not re-encode to themselves");
    }
    Run lenient = run;
    lenient.options.mode = DecodeMode::Lenient;
    bool failed = false;
    bool damaged = false;
    const std::string again = decode(text, lenient, lines.size(), failed, &damaged);
    FUZZ_REQUIRE(!failed && again == bytes, "lenient decode differs from a successful strict decode");
    FUZZ_REQUIRE(!damaged, "lenient decode finds damage in a text a strict decode accepts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ControlBytes control(data, size, kControlBytes);
    const std::string_view payload = control.payload();
    const auto lines = splitLines(payload);
    const MemFile text(payload);
    const Run run = runFor(control, lines);

    bool failed = false;
    const std::string bytes = decode(text, run, lines.size(), failed);
    if (!failed && run.options.mode == DecodeMode::Strict) checkStrictSuccess(text, lines, bytes, run);
    return 0;
}

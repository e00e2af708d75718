// Every routine of the file layer that reads or writes a text: the core's
// run over a FileInput and a FileOutput.
#include "file_runs.hpp"

#include "decoder.hpp"
#include "encoder.hpp"
#include "file_bytes.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"

namespace tarvinel::detail {

// The output keeps a reference to the input, so both are locals that outlive the whole run.
void encodeFileInBlocks(const Source& input, const Destination& output, const EncodeOptions& options,
                        ProgressSink* progress, std::size_t blockGroups) {
    const FileInput in(input);
    FileOutput out(output, in);
    encodeInBlocks(in, out, options, progress, blockGroups);
}

// Same pairing as encoding; alwaysHash is passed through to the core unchanged.
DecodeResult decodeFileInBlocks(const Source& input, const Destination& output, const DecodeOptions& options,
                                ProgressSink* progress, std::size_t readBlock, bool alwaysHash) {
    const FileInput in(input);
    FileOutput out(output, in);
    return decodeInBlocks(in, out, options, progress, readBlock, alwaysHash);
}

// Wraps the core's decodeConfirmingMethod for a file, with the read block left to the caller.
DecodeResult decodeConfirmingMethod(const Source& input, const Destination& output, const DecodeOptions& options,
                                    std::size_t readBlock) {
    const FileInput in(input);
    FileOutput out(output, in);
    // This call is not recursive: a FileInput and a FileOutput select the core's overload, not
    // this Source one.
    return decodeConfirmingMethod(in, out, options, readBlock);
}

}  // namespace tarvinel::detail

namespace tarvinel {

void encodeFile(const Source& input, const Destination& output, const EncodeOptions& options, ProgressSink* progress) {
    // The public entry takes the default encoder block instead of a test-sized one.
    detail::encodeFileInBlocks(input, output, options, progress, detail::kEncodeBlockGroups);
}

DecodeResult decodeFile(const Source& input, const Destination& output, const DecodeOptions& options,
                        ProgressSink* progress) {
    // Decoding reads in the line reader's own block size and hashes only where the text shows a
    // checksum line.
    return detail::decodeFileInBlocks(input, output, options, progress, detail::LineReader::kBlockSize);
}

void Codificar20(const std::string& input, const std::string& output, std::int32_t width, ProgressSink* progress) {
    // The input path becomes a Source and the output a file destination; the last option is left
    // empty.
    encodeFile(input, Destination::file(output), EncodeOptions{Method::V20, width, std::nullopt}, progress);
}

void Codificar12(const std::string& input, const std::string& output, ProgressSink* progress) {
    // Only the method is set; every other option keeps its default.
    EncodeOptions options;
    options.method = Method::V12;
    encodeFile(input, Destination::file(output), options, progress);
}

void Decodificar20(const std::string& input, const std::string& output, std::int32_t width, std::int32_t byteCount,
                   ProgressSink* progress, DecodeMode mode) {
    decodeFile(input, Destination::file(output), DecodeOptions{Method::V20, width, byteCount, mode}, progress);
}

void Decodificar12(const std::string& input, const std::string& output, std::int32_t byteCount, ProgressSink* progress,
                   DecodeMode mode) {
    // Designated initializers leave the width at its default, since this method takes none.
    decodeFile(input, Destination::file(output),
               DecodeOptions{.method = Method::V12, .byteCount = byteCount, .mode = mode}, progress);
}

TextCheck checkText(const Source& input, ProgressSink* progress) {
    // The temporary FileInput lives until the call returns, so each check opens the input anew.
    return checkText(detail::FileInput(input), progress);
}

EnvelopeInfo readEnvelope(const Source& input, ProgressSink* progress) {
    return readEnvelope(detail::FileInput(input), progress);
}

EnvelopeInfo readEnvelope(const Source& input, DecodeMode mode, ProgressSink* progress) {
    return readEnvelope(detail::FileInput(input), mode, progress);
}

EnvelopeInfo readHeader(const Source& input, ProgressSink* progress) {
    return readHeader(detail::FileInput(input), progress);
}

std::optional<TextPlace> findText(const Source& input, TextPosition from, DecodeMode mode, ProgressSink* progress) {
    return findText(detail::FileInput(input), from, mode, progress);
}

std::vector<TextPlace> findTexts(const Source& input, DecodeMode mode, ProgressSink* progress) {
    return findTexts(detail::FileInput(input), mode, progress);
}

Sha256::Digest decodedDigest(const Source& input, const DecodeOptions& options, ProgressSink* progress) {
    return decodedDigest(detail::FileInput(input), options, progress);
}

RepeatedTexts::DigestOf digestOfText(Source text, DecodeOptions options) {
    // Captured by value, so the callable can still run after the caller's source and options are
    // gone; each call reopens the text.
    return [text = std::move(text), options = std::move(options)](ProgressSink* progress) {
        return decodedDigest(text, options, progress);
    };
}

// Reads the header's byte count through a FileInput made just for this call.
std::int32_t LeerBytesCabecera(const Source& input) { return LeerBytesCabecera(detail::FileInput(input)); }

std::int32_t TamanoArchivo(const std::string& path) {
    // The size is the one seen at opening, and the file is closed on return; from 2^31 bytes on,
    // byteCount throws.
    const detail::InputFile file(path);
    return file.byteCount();
}

}  // namespace tarvinel

// tarvinel-cli decode [-m 2.0|1.2] [-w N] [-n BYTES] [--lenient] [-o FILE|-c] [-f] INPUT...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "cli_common.hpp"
#include "output_options.hpp"
#include "part_sets.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tarvinel::cli {

class InputSource;
struct BatchItem;

// The texts of an input dealt with before the others are decoded one by
// one: the parts of a mail, gathered to be joined, and those whose part
// lines are damaged.
struct TakenTexts {
    std::vector<std::int64_t> headers;  // the offsets of their header lines
    std::vector<GatheredPart> parts;
    bool othersLeft = true;  // false: the input holds no other text
};

class DecodeCommand {
public:
    explicit DecodeCommand(CLI::App& program);
    bool selected() const;
    // Inputs given after "--", when this is the command chosen.
    void addInputs(const std::vector<std::string>& inputs);
    int run(const Console& console) const;

private:
    // What the command line alone shows to be wrong, before any input is read.
    void checkUsage() const;
    // Decoded bytes go to a terminal only when -f says so; refused before
    // any input is read.
    void refuseTerminal(const Console& console) const;
    bool writesToStandardOutput() const;
    // The texts of a mail that are parts go to `parts`, to be joined once
    // every input is read.
    int runOne(const BatchItem& item, const Console& console, std::vector<GatheredPart>& parts) const;
    // The inputs that hold parts of split files, taken out of `inputs`; an
    // input whose part lines are damaged is reported and taken out too
    // (status).
    std::vector<GatheredPart> gatherParts(std::vector<std::string>& inputs, const Console& console, int& status) const;
    // The parts among a mail's texts, added to `parts` too.
    TakenTexts gatherMailParts(const std::shared_ptr<const InputSource>& input, const std::string& argument,
                               const Console& console, std::vector<GatheredPart>& parts, int& status) const;
    // One file's parts joined into it; its exit status.
    int joinFile(const std::vector<GatheredPart>& group, const Console& console,
                 std::vector<std::string>& written) const;
    // Every text of the input, or the one chosen, but those `taken`; the
    // worst status of them.
    int decodeTexts(const BatchItem& item, const InputSource& input, const Console& console, FailureSubject& subject,
                    const TakenTexts& taken) const;
    // Where the one text to write to -o, -c or standard output stands.
    std::optional<TextSpan> chosenText(const InputSource& input, ProgressSink& progress) const;
    // Decodes the text at `span`; a failure is reported here, with its
    // advice, and gives kExitFailure. `readUpTo`: where the decode stopped.
    int decodeText(const BatchItem& item, const InputSource& input, const TextSpan& span, const Console& console,
                   FailureSubject& subject, TextPosition& readUpTo) const;
    // Decodes one text; true when bytes were recovered from a damaged
    // text. `envelope` is the header once it is read.
    bool decodeOne(const BatchItem& item, const InputSource& input, const Source& text,
                   std::optional<EnvelopeInfo>& envelope, const Console& console, FailureSubject& subject,
                   TextPosition& readUpTo) const;
    // The header, which names the default output; a text without one is
    // refused.
    EnvelopeInfo readHeaderOf(const Source& text, ProgressSink& progress) const;
    DecodeOptions chooseOptions() const;
    DecodeMode mode() const { return lenient_ ? DecodeMode::Lenient : DecodeMode::Strict; }
    OutputChoice chooseOutput(const BatchItem& item, const InputSource& input, const EnvelopeInfo& envelope,
                              const Console& console, FailureSubject& subject) const;
    OutputChoice outputNamedByHeader(const BatchItem& item, const InputSource& input,
                                     const EnvelopeInfo& envelope) const;
    // -o, -c or standard input: one output, so one text.
    bool writesOneOutput(const InputSource& input) const;
    // Lines that tell the user what to do after a strict decode failed.
    std::vector<std::string> adviceAfter(const Error& error, const Source& text,
                                         const std::optional<EnvelopeInfo>& envelope) const;

    CLI::App* command_;
    std::string method_;
    std::string width_;
    std::string byteCount_;
    bool lenient_ = false;
    int textNumber_ = 0;  // --text; 0: every text
    std::vector<std::string> inputs_;
    CLI::Option* methodOption_;
    CLI::Option* widthOption_;
    CLI::Option* byteCountOption_;
    CLI::Option* textOption_;
    OutputOptions output_;
};

}  // namespace tarvinel::cli

#pragma once

#include "DecodeInput.hpp"

#include <tarvinel/codec.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvinel::window {

// What became of a part of a split file given alone: its set, looked for
// beside it, either joined into the file or short of some parts.
struct PartSetOutcome {
    std::string wholeName;  // raw, from the parts' header
    std::int64_t count = 0;
    // The size of the file written; -1 when nothing was, a part missing.
    std::int64_t bytesWritten = -1;
    std::vector<FilePart> missing;  // the first of them, in order
    std::int64_t missingCount = 0;
    std::vector<UnusedPartFile> unused;
};

// The part lines of the input when it is a part of a split file; nothing
// for any other text. Damaged part lines fail (DamagedPartLines): such a
// part cannot be placed, and its slice alone is not what the user wants.
std::optional<FilePart> partLinesOf(const Source& input, ProgressSink& progress);

// The name a part's file is written under: the header's name without its
// part number (NAME.001 -> NAME), raw.
std::string wholeNameOfPart(const Source& input, ProgressSink& progress);

// Looks in the input's folder for the other parts of the set `part` (the
// input's first text's) belongs to, and takes those the input holds itself
// (a saved mail may carry several); when every part is there, joins them
// into `output`, each slice and the whole checked against their SHA-256;
// otherwise nothing is written and the outcome names the missing parts.
// beforeOutput, when given, is called once the parts are found, before the
// output is begun.
PartSetOutcome joinPartSet(const DecodeInput& input, int folderFd, const FilePart& part, const Destination& output,
                           ProgressSink& progress, const std::function<void()>& beforeOutput = {});

}  // namespace tarvinel::window

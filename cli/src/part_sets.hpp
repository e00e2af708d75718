// The parts of split files among the inputs of one command: found in each
// input, whose texts must all be parts, and grouped by the file they are
// of, which their id, count and size tell apart from another file's parts
// under the same name.
#pragma once

#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

struct GatheredPart {
    std::string input;  // the argument that named the part's file
    Source text;
    FilePart part;
    std::string headerName;  // the part's, e.g. "report.pdf.003"
};

// The parts of one input, when each of its texts is a part; empty when it
// holds none or others too, or it cannot be read (its run says why). A part
// whose part lines are damaged fails with that error.
std::vector<GatheredPart> partsOf(const std::string& input, DecodeMode mode);

// Grouped by the file they are of, in the order first given; within a
// group, by part number.
std::vector<std::vector<GatheredPart>> byFile(const std::vector<GatheredPart>& parts);

std::vector<FilePart> filePartsOf(const std::vector<GatheredPart>& group);

// The file's name a group's parts give (NAME.001 -> NAME), raw from the
// header.
std::string wholeNameOf(const std::vector<GatheredPart>& group);

// "part 3 of 7, bytes 200,000–299,999, is missing" for each part of the
// group's file that is not in it, and a closing count of those left
// unnamed when there are very many.
std::vector<std::string> missingPartLines(const std::vector<GatheredPart>& group);

}  // namespace tarvinel::cli

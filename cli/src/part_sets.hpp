// The parts of split files among the inputs of one command: found in each
// input, whose texts must all be parts, and grouped by the file they are
// of, which their id, count and size tell apart from another file's parts
// under the same name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

#include "findings_report.hpp"

namespace tarvinel::cli {

class InputSource;

struct GatheredPart {
    std::string input;  // the argument that named the part's file
    Source text;
    FilePart part;
    std::string headerName;  // the part's, e.g. "report.pdf.003"
    // A part read from a mail: the mail's decoded copy, which `text` reads
    // and which must stay open until the part is joined, and the opened
    // mail, beside which the file goes. Null for a part file.
    std::shared_ptr<const InputSource> mail = nullptr;
    // Where in the mail the part lies ("message 2, part 1, line 4").
    std::string place = {};
};

// The parts of one input, when each of its texts is a part; empty when it
// holds none or others too, or it cannot be read (its run says why). A part
// whose part lines are damaged fails with that error.
std::vector<GatheredPart> partsOf(const std::string& input, DecodeMode mode);

// The texts of a mail that are parts, each by its own, whatever the mail's
// other texts are; `others` counts those. A part whose part lines are
// damaged is not gathered: `damaged` tells it, with its place in the mail.
struct DamagedMailPart {
    std::int64_t header = 0;  // the offset of its text's header
    std::string reason;       // "message 2, part 1, line 9: Damaged part lines..."
};
struct MailParts {
    std::vector<GatheredPart> parts;
    std::size_t others = 0;
    std::vector<DamagedMailPart> damaged;
};
MailParts partsOfMail(const std::shared_ptr<const InputSource>& mail, const std::string& argument, DecodeMode mode);

// Grouped by the file they are of, in the order first given; within a
// group, by part number.
std::vector<std::vector<GatheredPart>> byFile(const std::vector<GatheredPart>& parts);

std::vector<FilePart> filePartsOf(const std::vector<GatheredPart>& group);

// The file's name a group's parts give (NAME.001 -> NAME), raw from the
// header.
std::string wholeNameOf(const std::vector<GatheredPart>& group);

// Where a part came from, as messages name it: its file ("x.pdf.003.trv"),
// or its mail and its place there ("box.mbox: message 2, part 1, line 4").
std::string originOf(const GatheredPart& part);

// Where lenient joining's findings are: in the file or mail place of the
// part they are in, else in the whole file `wholeName`.
FindingLocator findingsInParts(const std::vector<GatheredPart>& group, const std::string& wholeName);

// The part of `group` that `error` of their join is about (a part that
// fails its hash or does not fit its set); null for any other error.
const GatheredPart* partNamedBy(const std::vector<GatheredPart>& group, const Error& error);

// "part 3 of 7, bytes 200,000–299,999, is missing" for each part of the
// group's file that is not in it, and a closing count of those left
// unnamed when there are very many.
std::vector<std::string> missingPartLines(const std::vector<GatheredPart>& group);

}  // namespace tarvinel::cli

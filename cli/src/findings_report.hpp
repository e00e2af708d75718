// The problems lenient decoding worked around, one line each on standard
// error: "tarvinel-cli: FILE: line N: MESSAGE", the line told where the
// user finds it: in a mail by its message and part, in a split file's part
// by that part's own file.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

// Where a finding is: the file as messages name it, and the place in it
// ("line 9", "message 2, part 1, line 9"; empty when on no line).
struct FindingPlace {
    std::string file;
    std::string where;
};
using FindingLocator = std::function<FindingPlace(const Finding&)>;

class FindingsReport {
public:
    // Every finding in `fileName`, at its line.
    FindingsReport(std::ostream& err, std::string fileName);
    FindingsReport(std::ostream& err, FindingLocator locate);

    void add(const Finding& finding);
    // Prints what was added since the last call.
    void print();

private:
    std::ostream& err_;
    FindingLocator locate_;
    std::vector<Finding> pending_;
};

}  // namespace tarvinel::cli

// The problems lenient decoding worked around, one line each on standard
// error: "tarvinel-cli: FILE: line N: MESSAGE".
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

class FindingsReport {
public:
    FindingsReport(std::ostream& err, std::string fileName);

    void add(const Finding& finding);
    // Prints what was added since the last call.
    void print();

private:
    std::ostream& err_;
    std::string fileName_;
    std::vector<Finding> pending_;
};

}  // namespace tarvinel::cli

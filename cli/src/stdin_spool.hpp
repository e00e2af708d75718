// The codec reads files by path, and more than once, so standard input and
// named pipes are first copied into a temporary file that has no name left in
// any folder: nothing stays behind, even when the process is killed.
#pragma once

#include <iosfwd>
#include <string>

#include "cli_common.hpp"

namespace tarvinel::cli {

class InputSource {
public:
    // "-" spools `in`, a named pipe (`<(cmd)`) spools the pipe; any other
    // argument is used as the path it is.
    InputSource(const std::string& argument, std::istream& in);
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    const std::string& path() const { return path_; }
    const std::string& displayName() const { return displayName_; }
    bool fromStandardInput() const { return fromStandardInput_; }
    FailureSubject subject() const { return {path_, displayName_, {}}; }

private:
    void makeSpool();
    void spoolOrRelease(std::istream& in);
    void spool(std::istream& in);
    void release() noexcept;

    std::string path_;
    std::string displayName_;
    bool fromStandardInput_ = false;
    int spoolFd_ = -1;
    std::string namedSpool_;  // only when the system cannot reopen an unlinked file
};

}  // namespace tarvinel::cli

// Where a run's output goes. A path receives its content all at once: the
// bytes go to a uniquely named temporary file in the target's folder, which
// is flushed to disk and renamed onto the target by commit(). Until then the
// target is untouched, and an output destroyed without commit() (an error or
// a cancellation) removes its temporary file. A descriptor is written
// straight and left open.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

class AtomicOutput {
public:
    // Checks the target and creates the temporary file. EInOutError
    // AccessDenied for a folder or a file that may not be written,
    // InvalidFilename for a missing folder, OutputExists for a taken path that
    // may not be replaced.
    explicit AtomicOutput(const Destination& destination);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void write(const void* data, std::size_t size);
    // Makes the written bytes the target's content.
    void commit();

    // The temporary file's path; empty when writing straight.
    const std::string& temporaryPath() const noexcept { return temp_; }

private:
    void openTarget(const std::string& path);
    void openNewTarget(const std::string& path);
    void createTemporary();
    void replaceTarget();
    void renameWithoutReplacing();

    std::string path_;     // as the caller named it, for messages
    std::string target_;   // the file finally written (symbolic links followed)
    std::string temp_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool committed_ = false;
    bool replacing_ = false;   // target_ exists and is a regular file
    bool mayReplace_ = true;   // false: the commit fails where target_ has appeared
    mode_t replacedMode_ = 0;
    uid_t replacedUid_ = 0;
    gid_t replacedGid_ = 0;
};

}  // namespace tarvinel::detail

// Where a run's output goes. A path receives its content all at once: the
// bytes go to a temporary file created for the owner alone in the target's
// folder, which is flushed to disk and put in the target's place by
// commit(). Where the target's name is free, the temporary has no name at
// all (O_TMPFILE) and commit() links it in, which can never replace
// anything and leaves nothing behind however the process ends; where a
// file is to be replaced, or the file system has no unnamed files, it is a
// uniquely named file renamed onto the target. Until the commit the target
// is untouched, and an output destroyed without commit() (an error or a
// cancellation) removes its temporary file. A descriptor, or a name the user gave of one the process
// holds open (/dev/stdout, /dev/fd/N, /proc/self/fd/N), is written straight
// and left open; so is a FIFO or character device the user named that
// belongs to the user or to root (see special_output.hpp).
//
// The target's folder is opened once, when the output is opened; the
// temporary, the checks and the rename all work relative to that folder,
// so a folder swapped for a link meanwhile changes nothing. The target's
// last component is never followed when it is a symbolic link.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "tarvinel/codec.hpp"
#include "unfinished_outputs.hpp"

namespace tarvinel::detail {

class AtomicOutput final : public ByteWriter {
public:
    // Checks the target and creates the temporary file. EInOutError
    // AccessDenied for a folder or a file that may not be written,
    // InvalidFilename for a missing folder, OutputExists for a taken path
    // that may not be replaced; ESpecialOutput for a FIFO, socket or device
    // that is not written into. `inputMode`: the permission bits of the
    // input the content comes from, which a new file gets no more of
    // (nothing: an input with no mode of its own).
    explicit AtomicOutput(const Destination& destination, std::optional<mode_t> inputMode = std::nullopt);
    ~AtomicOutput() override;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void write(const void* data, std::size_t size) override;
    // Gives the written bytes their final owner and mode and flushes them
    // to disk: everything of the commit that may take long. The run can
    // still be cancelled after it.
    void finishWriting() override;
    // Makes the written bytes the target's content (finishing the writing
    // first if that has not been done). This is the point of no return.
    void commit() override;

    // The temporary file's name in the target's folder; empty when writing
    // straight or into a file with no name.
    const std::string& temporaryName() const noexcept { return temp_; }

private:
    struct Replaced {
        mode_t mode = 0;
        uid_t uid = 0;
        gid_t gid = 0;
    };

    bool writeToOpenDescriptor();
    void openFolder(const Destination& destination);
    void openTarget();
    bool openedTarget();
    void checkReplaceable(const struct stat& target);
    void createTemporary(bool targetIsFree);
    bool createUnnamedTemporary();
    void createNamedTemporary(const std::function<int(const std::string&)>& makeAt);
    void startWriteBack();
    void setOwnerAndMode();
    void putInPlace();
    void linkIntoPlace();
    void rename();
    void renameWithoutReplacing();

    std::string path_;  // as the caller named it, for messages
    std::string name_;  // the target's name in its folder
    int folderFd_ = -1;
    bool ownsFolderFd_ = false;
    std::string temp_;
    bool unnamed_ = false;   // the temporary is an O_TMPFILE file, linked in by the commit
    off_t written_ = 0;      // bytes written to the temporary
    off_t writtenBack_ = 0;  // of which the disk was asked to take
    int fd_ = -1;
    bool ownsFd_ = false;
    bool finished_ = false;
    bool committed_ = false;
    bool replacing_ = false;  // a regular file is at the target
    bool mayReplace_ = true;  // false: the commit fails where the target has appeared
    bool namedByUser_ = false;
    mode_t newFileMode_ = 0666;               // before the umask
    FolderFlushes* folderFlushes_ = nullptr;  // null: the folder is flushed at the commit
    Replaced replaced_;
    UnfinishedOutput unfinished_;  // the temporary, for a process that ends at once
};

// For tests of what happens at the point of no return: called right after
// every commit's rename, in the committing thread. Null: nothing is called.
using CommitHook = void (*)();
void setCommitHookForTesting(CommitHook hook) noexcept;

}  // namespace tarvinel::detail

// Which FIFOs and devices an output is written into, and how one is opened.
// Anyone who may write a shared folder can put a FIFO or a link at the name
// a run is about to write and read everything the run sends; only what the
// user named, and what belongs to the user or to root (/dev/null, a
// terminal, the user's own FIFO), receives the bytes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

// A FIFO, socket or device: nothing a rename may put a file in place of
// without the user's say, and nothing a temporary stands in for.
bool isSpecialFile(mode_t mode);

// Opens the FIFO or character device that lstat() saw as `seen` at `name`
// in `folderFd` for writing, without following a link and without waiting
// for a reader. Throws ESpecialOutput where the run may not write into it:
// a socket or block device, one that belongs to neither the user nor root,
// one at a name the user did not give (namedByUser false), a FIFO that
// nobody reads. Returns -1 when the name no longer leads to what was seen:
// the caller looks again. `path` names the output in errors.
int openSpecialOutput(int folderFd, const std::string& name, const struct stat& seen, bool namedByUser,
                      const std::string& path);

}  // namespace tarvinel::detail

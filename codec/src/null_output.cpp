/*
 * Holds /dev/null open for writing while the object lives, throws the codec's I/O error if the
 * open fails, and closes it when the object is destroyed.
 */
#include "null_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.hpp"

namespace tarvinel::detail {

NullOutput::NullOutput() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
    if (fd_ < 0) throwOsError(errno, "/dev/null");
}

NullOutput::~NullOutput() { ::close(fd_); }

}  // namespace tarvinel::detail

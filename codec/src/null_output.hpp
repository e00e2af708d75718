// A descriptor that swallows what is written to it, for decodes whose bytes
// only count for their checks.
#pragma once

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

class NullOutput {
public:
    NullOutput();
    ~NullOutput();
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;
    Destination destination() const { return Destination::descriptor(fd_); }

private:
    int fd_;
};

}  // namespace tarvinel::detail

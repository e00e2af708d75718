// An output that swallows what is written to it, for decodes whose bytes
// only count for their checks.
#pragma once

#include <memory>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

class NullOutput final : public ByteOutput {
public:
    std::unique_ptr<ByteWriter> open() override;
};

}  // namespace tarvinel::detail

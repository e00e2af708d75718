// A slice of an input as an input of its own: what a part of a split file
// encodes. Its size is the slice's; every read goes to the input at the
// slice's offset, which needs an input of known size.
#pragma once

#include <cstdint>
#include <memory>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

class SliceInput final : public ByteInput {
public:
    // `input` must outlive the slice.
    SliceInput(const ByteInput& input, std::int64_t offset, std::int64_t length)
        : input_(input), offset_(offset), length_(length) {}
    std::unique_ptr<ByteReader> open() const override;
    std::string name() const override { return input_.name(); }

private:
    const ByteInput& input_;
    std::int64_t offset_;
    std::int64_t length_;
};

}  // namespace tarvinel::detail

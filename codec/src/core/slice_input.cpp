#include "slice_input.hpp"

#include <algorithm>

namespace tarvinel::detail {
namespace {

class SliceReader final : public PositionedReader {
public:
    SliceReader(std::unique_ptr<ByteReader> whole, std::int64_t offset, std::int64_t length)
        : whole_(std::move(whole)), offset_(offset), length_(length) {
        // A stream has no place to read a slice from.
        if (!whole_->size()) throw EDataError(ErrorCode::NotRegularFile);
    }

    std::optional<std::int64_t> size() const override { return length_; }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(length_ - offset, 0, n));
        // A file that shrank since it was planned ends its slice early.
        return wanted == 0 ? 0 : whole_->readAt(offset_ + offset, buffer, wanted);
    }

private:
    std::unique_ptr<ByteReader> whole_;
    std::int64_t offset_;
    std::int64_t length_;
};

}  // namespace

std::unique_ptr<ByteReader> SliceInput::open() const {
    return std::make_unique<SliceReader>(input_.open(), offset_, length_);
}

}  // namespace tarvinel::detail

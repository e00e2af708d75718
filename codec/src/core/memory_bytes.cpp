// Inputs and outputs in memory: what a caller without files (a page in a
// browser, a test) hands the codec.
#include <algorithm>
#include <cstring>

#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

class MemoryReader final : public PositionedReader {
public:
    explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::int64_t> size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        const auto from = std::min(static_cast<std::size_t>(std::max<std::int64_t>(offset, 0)), bytes_.size());
        const std::size_t got = std::min(n, bytes_.size() - from);
        if (got > 0) std::memcpy(buffer, bytes_.data() + from, got);
        return got;
    }

private:
    std::string_view bytes_;
};

// Gathers the bytes apart and hands them over only at the commit.
class MemoryWriter final : public ByteWriter {
public:
    explicit MemoryWriter(std::string& committed) : committed_(committed) {}

    void write(const void* data, std::size_t size) override { pending_.append(static_cast<const char*>(data), size); }
    void commit() override { committed_ = std::move(pending_); }

private:
    std::string& committed_;
    std::string pending_;
};

}  // namespace

std::unique_ptr<ByteReader> MemoryInput::open() const { return std::make_unique<MemoryReader>(bytes_); }

std::unique_ptr<ByteWriter> MemoryOutput::open() { return std::make_unique<MemoryWriter>(bytes_); }

}  // namespace tarvinel

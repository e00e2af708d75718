// One pass of a run over its input, through which every read goes: it asks
// the run's progress whether to stop before each read, so that a run
// reading an endless input still stops when asked, and it holds the rules
// the encoder applies to the input's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

class ProgressReporter;

// A size as the 32-bit byte count of a header; EDataError "File too large"
// from 2^31 bytes on.
std::int32_t byteCountOfSize(std::int64_t size);

class InputPass final : public ByteReader {
public:
    // Opens a pass of `input`. `cancellation`, when given, is asked before
    // every read.
    explicit InputPass(const ByteInput& input, ProgressReporter* cancellation = nullptr);

    std::size_t read(void* buffer, std::size_t n) override;
    std::optional<std::int64_t> size() const override { return reader_->size(); }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        return reader_->readAt(offset, buffer, n);
    }

    // Exactly n bytes; EInOutError ReadBeyondEnd, naming the input, when it
    // ends first.
    void readExactly(void* buffer, std::size_t n);

private:
    const ByteInput& input_;
    std::unique_ptr<ByteReader> reader_;
    ProgressReporter* cancellation_;
};

}  // namespace tarvinel::detail

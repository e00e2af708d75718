#include "js_bytes.hpp"

#include <algorithm>

#include "js_imports.hpp"

namespace tarvinel::page {
namespace {

class JsReader final : public PositionedReader {
public:
    JsReader() : size_(static_cast<std::int64_t>(tv_input_size())) {}

    std::optional<std::int64_t> size() const override { return size_; }

    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        if (offset >= size_) return 0;
        const auto left = static_cast<std::uint64_t>(size_ - offset);
        const std::size_t got = tv_input_read(static_cast<double>(offset), buffer,
                                              static_cast<std::size_t>(std::min<std::uint64_t>(n, left)));
        // The browser could not read the File (changed or removed since it
        // was chosen): the device's fault, not a text's.
        if (got == kInputReadFailed) throw Error(ErrorCode::DeviceError);
        return got;
    }

private:
    std::int64_t size_;
};

// JavaScript keeps the blocks of one writing; a writer dropped before it
// commits has them thrown away, so that no part of a failed run is offered.
class JsWriter final : public ByteWriter {
public:
    JsWriter() { tv_output_open(); }
    ~JsWriter() override {
        if (!committed_) tv_output_drop();
    }
    void write(const void* data, std::size_t size) override { tv_output_write(data, size); }
    void commit() override {
        tv_output_commit();
        committed_ = true;
    }

private:
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<ByteReader> JsInput::open() const { return std::make_unique<JsReader>(); }

std::unique_ptr<ByteWriter> JsOutput::open() { return std::make_unique<JsWriter>(); }

void JsProgress::maxValueChanged(std::int32_t maxValue) { tv_progress(maxValue, 0); }

void JsProgress::progressChanged(std::int32_t progress) { tv_progress(-1, progress); }

void JsProgress::runFinished() { tv_progress(-1, -1); }

}  // namespace tarvinel::page

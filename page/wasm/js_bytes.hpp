// The run's input and output as the worker's JavaScript holds them: the
// input a File (or the self-test's bytes), read in blocks where the codec
// asks; the output blocks handed to JavaScript as they are written, which
// makes them a Blob only when the run commits.
#pragma once

#include <cstdint>

#include "tarvinel/core.hpp"

namespace tarvinel::page {

class JsInput final : public ByteInput {
public:
    explicit JsInput(std::string name) : name_(std::move(name)) {}
    std::unique_ptr<ByteReader> open() const override;
    std::string name() const override { return name_; }

private:
    std::string name_;
};

class JsOutput final : public ByteOutput {
public:
    std::unique_ptr<ByteWriter> open() override;
};

// The run's gauge: JavaScript shows it on the page.
class JsProgress final : public ProgressSink {
public:
    void maxValueChanged(std::int32_t maxValue) override;
    void progressChanged(std::int32_t progress) override;
    void runFinished() override;
};

}  // namespace tarvinel::page

// A file as the core reads and writes bytes: each pass of the input opens
// the source anew (a path) or reads its descriptor from the start, and each
// writing of the output is an atomic output that takes after the input's
// mode.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

class FileInput final : public ByteInput {
public:
    explicit FileInput(Source source) : source_(std::move(source)) {}

    std::unique_ptr<ByteReader> open() const override;
    std::string name() const override { return source_.path; }
    // The permission bits of the input as its last pass found them, which
    // a new output gets no more of (nothing: no mode of its own).
    std::optional<mode_t> mode() const noexcept { return mode_; }

private:
    Source source_;
    mutable std::optional<mode_t> mode_;
};

class FileOutput final : public ByteOutput {
public:
    // `input`: where the content comes from; it must outlive the output.
    FileOutput(Destination destination, const FileInput& input) : destination_(std::move(destination)), input_(input) {}

    std::unique_ptr<ByteWriter> open() override;

private:
    Destination destination_;
    const FileInput& input_;
};

}  // namespace tarvinel::detail

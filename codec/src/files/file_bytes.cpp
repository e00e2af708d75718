/*
 * Opens one reader per input pass, cut to the source's text span, and one atomic output per
 * writing.
 */
#include "file_bytes.hpp"

#include "atomic_output.hpp"
#include "input_file.hpp"
#include "text_span.hpp"

namespace tarvinel::detail {

std::unique_ptr<ByteReader> FileInput::open() const {
    auto file = std::make_unique<InputFile>(source_);
    mode_ = file->mode();
    return readerWithin(std::move(file), source_.text);
}

// The mode is whatever the input's last open() recorded, so before any input pass it is still
// empty.
std::unique_ptr<ByteWriter> FileOutput::open() { return std::make_unique<AtomicOutput>(destination_, input_.mode()); }

}  // namespace tarvinel::detail

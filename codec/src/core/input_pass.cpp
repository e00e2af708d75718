/*
 * Checks a size against the header's 32-bit byte count and carries the pass's reads, each preceded
 * by a cancellation check when one was given.
 */
#include "input_pass.hpp"

#include <limits>

#include "progress_reporter.hpp"

namespace tarvinel::detail {

std::int32_t byteCountOfSize(std::int64_t size) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    if (size > kMost) throw EDataError(ErrorCode::FileTooLarge, ErrorFields{.expected = kMost, .got = size});
    return static_cast<std::int32_t>(size);
}

InputPass::InputPass(const ByteInput& input, ProgressReporter* cancellation)
    : input_(input), reader_(input.open()), cancellation_(cancellation) {}

std::size_t InputPass::read(void* buffer, std::size_t n) {
    if (cancellation_ != nullptr) cancellation_->checkCancel();
    return reader_->read(buffer, n);
}

void InputPass::readExactly(void* buffer, std::size_t n) {
    // One read call must supply all n bytes; any shorter count is taken as the input's end.
    if (read(buffer, n) != n) throw EInOutError(ErrorCode::ReadBeyondEnd, input_.name());
}

}  // namespace tarvinel::detail

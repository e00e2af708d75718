/*
 * Its writers drop every byte, so a decode runs its checks with nothing stored.
 */
#include "null_output.hpp"

namespace tarvinel::detail {
namespace {

class NullWriter final : public ByteWriter {
public:
    void write(const void*, std::size_t) override {}
};

}  // namespace

std::unique_ptr<ByteWriter> NullOutput::open() { return std::make_unique<NullWriter>(); }

}  // namespace tarvinel::detail

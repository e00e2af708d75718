/*
 * Writes bytes held in memory to a destination at once, then commits.
 */
#include "atomic_output.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {

void writeBytesFile(std::string_view bytes, const Destination& output) {
    // No input mode is given, so a new file gets no narrowing from one.
    detail::AtomicOutput out(output);
    out.write(bytes.data(), bytes.size());
    out.commit();
}

}  // namespace tarvinel

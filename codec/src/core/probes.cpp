/*
 * Reads an input up to its strict header and returns the byte count its fields give, or 0 with no
 * header.
 */
#include "envelope.hpp"
#include "input_pass.hpp"
#include "line_reader.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel {

std::int32_t LeerBytesCabecera(const ByteInput& input) {
    detail::InputPass pass(input);
    detail::LineReader reader(pass);
    const auto header = detail::findHeader(reader);
    if (!header) return 0;
    return detail::byteCountByRule(detail::fieldsOf(*header));
}

}  // namespace tarvinel

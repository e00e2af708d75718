/*
 * Answers two questions without decoding: how many bytes a file holds, and how many bytes an
 * encoded text's header declares.
 */
#include "envelope.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {

std::int32_t TamanoArchivo(const std::string& path) {
    const detail::InputFile file(path);
    return file.byteCount();
}

std::int32_t LeerBytesCabecera(const Source& input) {
    detail::InputFile file(input);
    detail::LineReader reader(file);
    const auto header = detail::findHeader(reader);
    // With no header found the result is 0.
    if (!header) return 0;
    return detail::byteCountByRule(detail::fieldsOf(*header));
}

}  // namespace tarvinel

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
    if (!header) return 0;
    if (header->truncated) detail::throwLineTooLong(header->number);
    const auto fields = detail::cutHeader(header->text);
    if (!fields) throw EDataError(ErrorCode::DamagedHeader, "Damaged header", header->number);
    return StrToInt(fields->byteCountField);
}

}  // namespace tarvinel

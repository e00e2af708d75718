#include "tarvinel/run_status.hpp"

#include "filled.hpp"

#include <tarvinel/core.hpp>

#include <array>

namespace tarvinel::messages {

namespace {

constexpr std::int64_t kThousand = 1000;

// tenths as "12,3"
std::string withOneDecimal(std::int64_t tenths) { return number(tenths / 10) + "," + number(tenths % 10); }

}  // namespace

std::string sizeText(std::int64_t bytes) {
    if (bytes == 1) return "1 byte";
    if (bytes < kThousand) return number(bytes) + " bytes";
    static constexpr std::array<const char*, 3> kUnits = {"kB", "MB", "GB"};
    std::int64_t unit = kThousand;
    for (std::size_t i = 0; i < kUnits.size(); ++i, unit *= kThousand) {
        // Rounded to the nearest tenth; a size that rounds up to a thousand
        // of this unit is shown in the next one ("1,0 MB", not "1000,0 kB").
        const std::int64_t tenths = (bytes * 10 + unit / 2) / unit;
        if (tenths < kThousand * 10 || i + 1 == kUnits.size()) return withOneDecimal(tenths) + " " + kUnits[i];
    }
    return number(bytes) + " bytes";
}

std::string runDoneStatus(std::string_view file, std::int64_t bytes) {
    const std::string name = visibleText(file);
    if (bytes < 0) return filled("Hecho: %1", {name});
    return filled("Hecho: %1, %2", {name, sizeText(bytes)});
}

std::string runCancelledStatus(std::string_view file) {
    return filled("Cancelado: no se ha escrito nada en %1", {visibleText(file)});
}

std::string runFailedStatus(std::string_view reason) { return filled("Detenido: %1", {std::string(reason)}); }

}  // namespace tarvinel::messages

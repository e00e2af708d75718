#include "tarvinel/toolkit_texts.hpp"

#include <array>

namespace tarvinel::messages {

namespace {

struct ToolkitText {
    std::string_view context;
    std::string_view source;
    std::string_view spanish;
};

// The file types a file dialog shows for what has no MIME type of its own.
constexpr std::array kToolkitTexts = {
    ToolkitText{"QAbstractFileIconProvider", "Folder", "Carpeta"},
    ToolkitText{"QAbstractFileIconProvider", "Drive", "Unidad"},
    ToolkitText{"QAbstractFileIconProvider", "Shortcut", "Enlace simbólico"},
    ToolkitText{"QAbstractFileIconProvider", "Unknown", "Desconocido"},
};

}  // namespace

std::string_view spanishToolkitText(std::string_view context, std::string_view source) {
    for (const ToolkitText& text : kToolkitTexts)
        if (text.context == context && text.source == source) return text.spanish;
    return {};
}

}  // namespace tarvinel::messages

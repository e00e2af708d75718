#include "tarvinel/window_messages.hpp"

#include "filled.hpp"

#include <tarvinel/codec.hpp>

namespace tarvinel::messages {

std::string missingInputNameMessage() { return "Por favor, introduzca un nombre de Archivo en «Archivo Entrada»"; }

std::string missingOutputNameMessage() { return "Por favor, introduzca un nombre de Archivo en «Archivo Salida»"; }

std::string missingInputMessage(std::string_view file) {
    return filled("No hay ningún archivo %1 que leer. Archivo de Entrada inexistente!!!", {quoted(file)});
}

std::string outputIsFolderMessage(std::string_view folder) {
    return filled("%1 es una carpeta: escriba en «Archivo Salida» el nombre del archivo que se ha de crear",
                  {quoted(folder)});
}

std::string unknownMethodMessage() { return "Método de codificación incorrecto"; }

std::string textEndsBeforeFooterMessage(std::string_view file) {
    return filled(
        "El texto %1 termina antes de su pie, la última línea, que dice con qué método se codificó: "
        "parece cortado. «tarvinel-cli decode --lenient» recupera lo que contiene",
        {quoted(file)});
}

std::string widthTooSmallMessage() { return "Ancho de codificación incorrecto"; }

std::string widthNotANumberMessage(std::string_view text) {
    // The user's own text, escaped: it may hold anything pasted.
    const std::string shown = visibleText(text);
    return filled("El «Ancho de Codificación» %1 no es un número entero. '%2' is not a valid integer value",
                  {quoted(shown), shown});
}

}  // namespace tarvinel::messages

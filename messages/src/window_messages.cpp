#include "tarvinel/window_messages.hpp"

#include "filled.hpp"

namespace tarvinel::messages {

std::string outputIsFolderMessage(std::string_view folder)
{
    return filled("%1 es una carpeta: escriba en «Archivo Salida» el nombre del archivo que se ha de crear",
                  {quoted(folder)});
}

}  // namespace tarvinel::messages

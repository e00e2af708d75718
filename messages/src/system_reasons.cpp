/*
 * Turns an errno value into a fixed Spanish phrase, lower case and without a full stop, so callers
 * can place it after a colon. The tests show it inside spanishMessage, as in «No se permite el
 * acceso a «d.trv»: permiso denegado. File access denied». Any value without a case of its own
 * gets a generic phrase carrying its number.
 */
#include "system_reasons.hpp"

#include "filled.hpp"

#include <cerrno>

namespace tarvinel::messages {

// Our own words: the machines this runs on often have no Spanish locale, and
// strerror would answer in English.
std::string systemReason(int err) {
    switch (err) {
        case ENOENT: return "no existe el archivo o la carpeta";
        case ENOTDIR: return "una parte del nombre no es una carpeta";
        case ENAMETOOLONG: return "el nombre es demasiado largo";
        case ELOOP: return "hay demasiados enlaces simbólicos en el nombre";
        case EACCES: return "permiso denegado";
        case EPERM: return "operación no permitida";
        case EROFS: return "el sistema de archivos es de solo lectura";
        case EISDIR: return "es una carpeta";
        case ETXTBSY: return "el archivo es un programa en ejecución";
        // EMFILE and ENFILE share one phrase, so the reader is not told whether the per-process
        // limit or the system-wide limit was reached.
        case EMFILE:
        case ENFILE: return "hay demasiados archivos abiertos";
        case ENOSPC: return "no queda espacio en el dispositivo";
        case EDQUOT: return "se ha superado la cuota de disco";
        case EFBIG: return "el archivo es demasiado grande";
        case EIO: return "error de entrada/salida del dispositivo";
        case EEXIST: return "el archivo ya existe";
        case EBUSY: return "el dispositivo o recurso está ocupado";
        case EXDEV: return "enlace entre dispositivos distintos";
        case ENXIO: return "no existe el dispositivo o la dirección";
        case ENODEV: return "no existe el dispositivo";
        case EINVAL: return "argumento no válido";
        case ENOMEM: return "no hay memoria suficiente";
        case EPIPE: return "tubería rota";
        case EAGAIN: return "recurso no disponible temporalmente";
        case EINTR: return "llamada interrumpida";
        case ESTALE: return "el archivo de red ya no es válido";
        case EOVERFLOW: return "valor demasiado grande para el tipo de dato";
        // Fallback for every other value: 77 gives «error del sistema 77». Where two errno names
        // share one value on a platform, both cannot be listed above, because duplicate case
        // labels do not compile.
        default: return filled("error del sistema %1", {number(err)});
    }
}

}  // namespace tarvinel::messages

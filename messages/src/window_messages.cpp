/*
 * Builds the Spanish sentences a window shows for empty or wrong fields, texts cut before their
 * footer, files holding several texts, and files rebuilt from their parts. Each one is a plain
 * std::string made from fixed words and the helpers filled, quoted, number, visibleText, sizeText
 * and partAndRange. Names in the later-text and part-set messages pass through visibleText before
 * they are quoted, so control characters show escaped. Paired messages share a private stem,
 * endsBeforeFooter or laterTextsAsked, and differ only in their tail. No state is kept between
 * calls, so calls may come in any order.
 */
#include "tarvinel/window_messages.hpp"

#include "filled.hpp"

#include <tarvinel/codec.hpp>
#include <tarvinel/run_status.hpp>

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

std::string largeOutputInMemoryQuestion() {
    return "La salida ocupará más de lo que este navegador suele guardar bien en memoria: no puede escribirla "
           "en el disco mientras se hace, y la tendrá entera en memoria hasta que la guarde. ¿Desea continuar?";
}

namespace {

std::string endsBeforeFooter(std::string_view file) {
    return filled(
        "El texto %1 termina antes de su pie, la última línea, que dice con qué método se codificó: parece cortado",
        {quoted(file)});
}

}  // namespace

std::string textEndsBeforeFooterMessage(std::string_view file) {
    // Uses the same stem as the next function, then adds the command that can still recover the
    // content. The next function ends with a bare full stop instead.
    return endsBeforeFooter(file) + ". «tarvinel-cli decode --lenient» recupera lo que contiene";
}

std::string textEndsBeforeFooterRecoverableMessage(std::string_view file) { return endsBeforeFooter(file) + "."; }

std::string widthTooSmallMessage() { return "Ancho de codificación incorrecto"; }

std::string widthNotANumberMessage(std::string_view text) {
    // The user's own text, escaped: it may hold anything pasted.
    const std::string shown = visibleText(text);
    // The escaped text appears twice: quoted with « » in the Spanish sentence, then bare between
    // single quotes in the English conversion words. For example, abc gives «abc» and then 'abc'
    // is not a valid integer value.
    return filled("El «Ancho de Codificación» %1 no es un número entero. '%2' is not a valid integer value",
                  {quoted(shown), shown});
}

namespace {

// The question up to where it says where the others go.
std::string laterTextsAsked(std::string_view file, std::int64_t texts) {
    // The first text is already decoded, so the question is about the rest: texts 2 gives «el
    // otro», and texts 3 gives «los otros 2». The sentence leaves its ¿ open, and each public
    // caller closes it.
    const std::int64_t others = texts - 1;
    const std::string which = others == 1 ? "el otro" : filled("los otros %1", {number(others)});
    return filled("%1 contiene %2 textos: se ha decodificado el primero. ¿Decodificar %3",
                  {quoted(visibleText(file)), number(texts), which});
}

}  // namespace

std::string laterTextsQuestion(std::string_view file, std::int64_t texts, std::string_view folder) {
    return laterTextsAsked(file, texts) + filled(" en la carpeta %1?", {quoted(visibleText(folder))});
}

std::string laterTextsOffer(std::string_view file, std::int64_t texts) { return laterTextsAsked(file, texts) + "?"; }

std::string textLinePlace(std::int64_t line) { return filled("de la línea %1", {number(line)}); }

std::string mailTextPlace(const MailPlace& place) {
    const std::string partAndLine = filled("parte %1, línea %2", {number(place.part), number(place.line)});
    if (place.messages > 1) return filled("del mensaje %1, %2", {number(place.message), partAndLine});
    return "de la " + partAndLine;
}

std::string laterTextRepeatMessage(std::string_view place, std::string_view name) {
    return filled("El texto %1 repite %2, ya decodificado: se ha omitido.",
                  {std::string(place), quoted(visibleText(name))});
}

std::string laterTextNameTakenMessage(std::string_view place, std::string_view name) {
    return filled(
        "El texto %1 se llama %2, como otro anterior, pero su contenido es distinto: no se ha "
        "escrito sobre aquel.",
        {std::string(place), quoted(visibleText(name))});
}

std::string laterTextFailedMessage(std::string_view place, std::string_view reason) {
    return filled("El texto %1 no se ha escrito: %2", {std::string(place), std::string(reason)});
}

std::string laterTextsDoneStatus(const std::vector<std::string>& written, std::int64_t notWritten) {
    std::string names;
    // Names are joined with ", " as they are appended. With none written, the list reads «ningún
    // archivo», e.g. «Hecho: ningún archivo; 2 textos no se han escrito».
    for (const std::string& name : written) names += (names.empty() ? "" : ", ") + visibleText(name);
    if (written.empty()) names = "ningún archivo";
    if (notWritten == 0) return filled("Hecho: %1", {names});
    const std::string rest =
        notWritten == 1 ? "1 texto no se ha escrito" : number(notWritten) + " textos no se han escrito";
    return filled("Hecho: %1; %2", {names, rest});
}

std::string partSetDoneStatus(std::string_view file, std::int64_t parts, std::int64_t bytes) {
    // The singular is used only for exactly one part, so 0 reads «0 partes».
    const std::string partsText = parts == 1 ? "1 parte" : number(parts) + " partes";
    return filled("Hecho: %1, %2, %3", {visibleText(file), partsText, sizeText(bytes)});
}

std::string partsMissingStatus(std::string_view file, std::int64_t missingCount, std::int64_t parts) {
    const std::string which = missingCount == 1
                                  ? filled("falta 1 de sus %1 partes", {number(parts)})
                                  : filled("faltan %1 de sus %2 partes", {number(missingCount), number(parts)});
    return filled("Detenido: %1; %2, no se ha escrito nada", {visibleText(file), which});
}

std::string partsMissingMessage(std::string_view file, std::string_view folder, const std::vector<FilePart>& missing,
                                std::int64_t missingCount) {
    std::string text = filled("No se ha escrito %1: en la carpeta %2 faltan partes.",
                              {quoted(visibleText(file)), quoted(visibleText(folder))});
    for (const FilePart& part : missing)
        text += "\nFalta " + partAndRange(part.number, part.count, part.offset, part.length) + ".";
    // missing may list fewer parts than missingCount; the rest are only counted. Two listed out of
    // 499 gives «Y faltan 497 partes más.», and nothing is added when every missing part is
    // listed.
    const std::int64_t unnamed = missingCount - static_cast<std::int64_t>(missing.size());
    if (unnamed > 0) text += filled("\nY faltan %1 partes más.", {number(unnamed)});
    return text;
}

std::string unusedPartFileMessage(const UnusedPartFile& file, std::string_view reason) {
    const std::string name = quoted(visibleText(file.name));
    // reason is used only for Damaged. Repeat shows the part number from file.number instead.
    switch (file.reason) {
        case UnusedPartFile::Reason::NotRegular: return filled("%1 no es un archivo regular: no se ha usado.", {name});
        case UnusedPartFile::Reason::NoPart: return filled("%1 no es una parte: no se ha usado.", {name});
        case UnusedPartFile::Reason::Damaged: return filled("%1 no se ha usado: %2", {name, std::string(reason)});
        case UnusedPartFile::Reason::OtherFile:
            return filled("%1 es parte de otro archivo con el mismo nombre: no se ha usado.", {name});
        case UnusedPartFile::Reason::Repeat:
            return filled("%1 repite la parte %2: no se ha usado.", {name, number(file.number)});
    }
    // Reached only when file.reason is none of the five enumerators handled above; no reason is
    // then given.
    return filled("%1 no se ha usado.", {name});
}

}  // namespace tarvinel::messages

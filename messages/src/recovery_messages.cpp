/*
 * Writes the recovery question and the outcome message, and decides whether a recovered output is
 * marked, from the DecodeResult's checksum status and the findings. recoveryOutcomeMessage tests
 * the checksum first and recoveryIsDamaged second, so an Ok checksum gives the confirming sentence
 * whatever the findings hold. The other two sentences end with damageList, which groups findings
 * by kind, counts each kind and names up to five of its lines. recoveredName gives the marked file
 * name.
 */
#include "tarvinel/recovery_messages.hpp"

#include <algorithm>
#include <map>

#include "filled.hpp"

namespace tarvinel::messages {

namespace {

// Lines named per kind of damage; more are counted, not listed.
constexpr std::size_t kLinesNamed = 5;

std::string kindText(FindingKind kind) {
    switch (kind) {
        case FindingKind::Quoted: return "el texto estaba tras marcas de cita o blancos";
        case FindingKind::Blanks: return "blancos dentro de los datos";
        case FindingKind::Converted: return "caracteres convertidos a UTF-8 por el camino";
        case FindingKind::LineLength: return "líneas de otra longitud que la del código";
        case FindingKind::DamagedGroup: return "grupos dañados, con caracteres que no son del código";
        case FindingKind::ExtraLines: return "más líneas o datos de los que dice la cuenta de bytes";
        case FindingKind::PadBytes: return "los bytes de relleno no concuerdan con la cuenta de bytes";
        case FindingKind::EndsEarly: return "el texto termina antes de tiempo";
        case FindingKind::ChecksumMismatch:
            return "los bytes recuperados no concuerdan con la suma de comprobación SHA-256";
        case FindingKind::Reading: return "los datos se han leído de la forma que mejor concuerda";
    }
    // A kind value that the switch does not name reads as "otro daño".
    return "otro daño";
}

// What a mailer or an editor does to a text's form without losing a
// character, against what costs data, or may have.
bool costsData(FindingKind kind) {
    // Only these five kinds change a text's form; every other kind, such as EndsEarly or
    // ChecksumMismatch, counts as costing data.
    switch (kind) {
        case FindingKind::Quoted:
        case FindingKind::Blanks:
        case FindingKind::Converted:
        case FindingKind::LineLength:
        case FindingKind::Reading: return false;
        default: return true;
    }
}

struct Seen {
    std::int64_t times = 0;
    std::vector<std::int64_t> lines;
};

std::string linesText(const Seen& seen) {
    if (seen.lines.empty()) return "";
    std::string text = seen.lines.size() == 1 ? " (línea " : " (líneas ";
    for (std::size_t i = 0; i < seen.lines.size() && i < kLinesNamed; ++i)
        text += (i == 0 ? "" : ", ") + number(seen.lines[i]);
    if (seen.lines.size() > kLinesNamed) text += filled(" y %1 más", {number(seen.lines.size() - kLinesNamed)});
    return text + ")";
}

std::string damageList(const std::vector<Finding>& findings) {
    std::map<FindingKind, Seen> kinds;
    for (const Finding& finding : findings) {
        Seen& seen = kinds[finding.kind];
        ++seen.times;
        if (finding.line > 0) seen.lines.push_back(finding.line);
    }
    std::string text;
    for (const auto& [kind, seen] : kinds) {
        text += "\n- " + kindText(kind);
        // A kind seen once gets no count, only its words and lines.
        if (seen.times > 1) text += filled(": %1 veces", {number(seen.times)});
        text += linesText(seen);
    }
    return text;
}

}  // namespace

std::string recoveryQuestion() {
    return "¿Recuperar lo que el texto aún contiene? Lo dañado puede salir mal, y la salida se marcará como "
           "recuperada.";
}

bool recoveryIsDamaged(const DecodeResult& result, const std::vector<Finding>& findings) {
    // An Ok checksum is never marked, whatever the findings say.
    if (result.checksum == ChecksumStatus::Ok) return false;
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return costsData(f.kind); });
}

std::string recoveryOutcomeMessage(std::string_view file, const DecodeResult& result,
                                   const std::vector<Finding>& findings) {
    const std::string name = quoted(visibleText(file));
    if (result.checksum == ChecksumStatus::Ok)
        return filled("Se ha recuperado %1: la suma de comprobación SHA-256 confirma que sus %2 bytes son exactos.",
                      {name, number(result.bytesWritten)});
    // The checksum is not Ok here, but no finding costs data; with no findings at all, the
    // sentence ends at its colon with an empty list.
    if (!recoveryIsDamaged(result, findings))
        return filled("Se ha recuperado %1: el texto solo había cambiado de forma, sin perder caracteres:", {name}) +
               damageList(findings);
    // bytesWritten is set against byteCount, the count that the header claims.
    return filled(
               "Se han recuperado %1 de %2 bytes en %3, que queda marcado como recuperado: puede no ser "
               "igual al original. Daños hallados:",
               {number(result.bytesWritten), number(result.byteCount), name}) +
           damageList(findings);
}

std::string recoveredName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts, so "a.tar.gz" gives "a.tar (recuperado).gz"; a name with no dot,
    // or with a dot only at index 0 such as ".perfil", gets the marker at its end.
    const std::size_t stem = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, stem)) + " (recuperado)" + std::string(name.substr(stem));
}

}  // namespace tarvinel::messages

// The offline page's words after a recovery: an output the checksum line
// confirms, or whose text only changed its form, is not marked; damage that
// may have cost bytes marks it, and is told kind by kind with its lines,
// however many; the marked name keeps its extension.
#include <tarvinel/recovery_messages.hpp>

#include <gtest/gtest.h>

namespace tarvinel::messages {
namespace {

// Every result is flagged damaged, so whether it gets marked depends on the checksum and the
// findings, not on that flag. A written count below count, e.g. 1820 of 5005, stands for lost
// bytes.
DecodeResult recovered(std::int64_t written, std::int32_t count, ChecksumStatus checksum) {
    DecodeResult result;
    result.bytesWritten = written;
    result.byteCount = count;
    result.damaged = true;
    result.checksum = checksum;
    return result;
}

// The finding's own words never appear in any expected message: the outcome is told by kind and
// line.
Finding found(FindingKind kind, std::int64_t line) { return Finding{line, "words not shown", kind}; }

TEST(RecoveryMessagesTest, WhatCameOfARecoveryIsToldAndMarkedOnlyWhenBytesMayDiffer) {
    struct Case {
        const char* what;
        DecodeResult result;
        std::vector<Finding> findings;
        bool marked;
        std::string told;
    };
    std::vector<Finding> manyGroups;
    for (std::int64_t line = 3; line <= 9; ++line) manyGroups.push_back(found(FindingKind::DamagedGroup, line));
    manyGroups.push_back(found(FindingKind::EndsEarly, 0));
    // An Ok checksum, or findings that only change the text's form (Quoted, LineLength), leave the
    // output unmarked. A checksum Mismatch marks it even when every byte was written.
    const Case cases[] = {
        {"the checksum confirms every byte, whatever was found",
         recovered(2048, 2048, ChecksumStatus::Ok),
         {found(FindingKind::DamagedGroup, 4)},
         false,
         "Se ha recuperado «datos.bin»: la suma de comprobación SHA-256 confirma que sus 2048 bytes son exactos."},
        {"a quoted, re-wrapped text lost no character",
         recovered(2048, 2048, ChecksumStatus::None),
         {found(FindingKind::Quoted, 1), found(FindingKind::LineLength, 2)},
         false,
         "Se ha recuperado «datos.bin»: el texto solo había cambiado de forma, sin perder caracteres:\n"
         "- el texto estaba tras marcas de cita o blancos (línea 1)\n"
         "- líneas de otra longitud que la del código (línea 2)"},
        {"damaged groups on many lines and a short end", recovered(1820, 5005, ChecksumStatus::None), manyGroups, true,
         "Se han recuperado 1820 de 5005 bytes en «datos.bin», que queda marcado como recuperado: puede no ser "
         "igual al original. Daños hallados:\n"
         "- grupos dañados, con caracteres que no son del código: 7 veces (líneas 3, 4, 5, 6, 7 y 2 más)\n"
         "- el texto termina antes de tiempo"},
        {"a checksum that fails the recovered bytes",
         recovered(2048, 2048, ChecksumStatus::Mismatch),
         {found(FindingKind::ChecksumMismatch, 40)},
         true,
         "Se han recuperado 2048 de 2048 bytes en «datos.bin», que queda marcado como recuperado: puede no ser "
         "igual al original. Daños hallados:\n"
         "- los bytes recuperados no concuerdan con la suma de comprobación SHA-256 (línea 40)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark and the message must agree case by case. Marked results use the «Se han
        // recuperado N de M bytes» wording, and unmarked ones use «Se ha recuperado».
        EXPECT_EQ(recoveryIsDamaged(c.result, c.findings), c.marked);
        EXPECT_EQ(recoveryOutcomeMessage("datos.bin", c.result, c.findings), c.told);
    }
}

TEST(RecoveryMessagesTest, TheOutputsNameIsShownEscaped) {
    const std::string told = recoveryOutcomeMessage("a\x1b[2Jb", recovered(1, 1, ChecksumStatus::Ok), {});
    // The escape byte must show as the four characters \x1b inside the quotes.
    EXPECT_NE(told.find("«a\\x1b[2Jb»"), std::string::npos) << told;
}

TEST(RecoveryMessagesTest, TheMarkedNameKeepsItsExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"informe.pdf", "informe (recuperado).pdf"},
        {"copia.tar.gz", "copia.tar (recuperado).gz"},
        {"LEEME", "LEEME (recuperado)"},
        {".bashrc", ".bashrc (recuperado)"},
    };
    // The mark goes before the last extension only. A name with no dot, or with only a leading
    // dot, takes the mark at the end.
    for (const auto& [name, marked] : cases) EXPECT_EQ(recoveredName(name), marked) << name;
}

}  // namespace
}  // namespace tarvinel::messages

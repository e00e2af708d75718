// The window's words for a file rebuilt from its parts: each file under a
// part's name that was left out, with its reason and its name escaped; the
// missing parts by number and byte range, however many; the status lines.
#include <tarvinel/spanish_messages.hpp>
#include <tarvinel/window_messages.hpp>

#include <gtest/gtest.h>

namespace tarvinel::messages {
namespace {

FilePart missingPart(std::int64_t number, std::int64_t count, std::int64_t offset, std::int64_t length) {
    FilePart part;
    part.number = number;
    part.count = count;
    part.offset = offset;
    part.length = length;
    return part;
}

TEST(PartSetMessagesTest, EachFileLeftOutIsNamedWithItsReason) {
    using Reason = UnusedPartFile::Reason;
    struct Case {
        UnusedPartFile file;
        std::string reason;
        std::string told;
    };
    const Case cases[] = {
        {{"x.bin.001.trv", Reason::NotRegular, 0, nullptr},
         "",
         "«x.bin.001.trv» no es un archivo regular: no se ha usado."},
        {{"x.bin.001.trv", Reason::NoPart, 0, nullptr}, "", "«x.bin.001.trv» no es una parte: no se ha usado."},
        {{"x.bin.001.trv", Reason::Damaged, 0, nullptr},
         "sus líneas de parte están dañadas",
         "«x.bin.001.trv» no se ha usado: sus líneas de parte están dañadas"},
        {{"x.bin.003.trv", Reason::OtherFile, 3, nullptr},
         "",
         "«x.bin.003.trv» es parte de otro archivo con el mismo nombre: no se ha usado."},
        {{"x.bin.002.trv", Reason::Repeat, 2, nullptr}, "", "«x.bin.002.trv» repite la parte 2: no se ha usado."},
        // A name is a stranger's: what a terminal or a box would act on is
        // shown escaped.
        {{"x\x1b[2J.001.trv", Reason::NoPart, 0, nullptr},
         "",
         "«" + visibleText("x\x1b[2J.001.trv") + "» no es una parte: no se ha usado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        EXPECT_EQ(unusedPartFileMessage(c.file, c.reason), c.told);
    }
    EXPECT_NE(visibleText("x\x1b[2J.001.trv"), "x\x1b[2J.001.trv");
}

TEST(PartSetMessagesTest, MissingPartsAreNamedByNumberAndRangeAndTheRestCounted) {
    EXPECT_EQ(partsMissingMessage("x.bin", "/tmp/f", {missingPart(3, 7, 200000, 100000)}, 1),
              "No se ha escrito «x.bin»: en la carpeta «/tmp/f» faltan partes.\n"
              "Falta la parte 3 de 7, los bytes 200000 a 299999.");
    EXPECT_EQ(partsMissingMessage("x.bin", "/tmp/f", {missingPart(1, 500, 0, 10), missingPart(2, 500, 10, 10)}, 499),
              "No se ha escrito «x.bin»: en la carpeta «/tmp/f» faltan partes.\n"
              "Falta la parte 1 de 500, los bytes 0 a 9.\n"
              "Falta la parte 2 de 500, los bytes 10 a 19.\n"
              "Y faltan 497 partes más.");
    // The same words as the error a join gives for a missing part.
    ErrorFields fields;
    fields.got = 3;
    fields.expected = 7;
    fields.offset = 200000;
    fields.length = 100000;
    EXPECT_EQ(spanishMessage(ErrorCode::PartMissing, fields, "x.bin"),
              "Falta la parte 3 de 7, los bytes 200000 a 299999: no se ha escrito nada");
}

TEST(PartSetMessagesTest, TheStatusLineCountsThePartsInTheirNumber) {
    EXPECT_EQ(partSetDoneStatus("x.bin", 3, 5000), "Hecho: x.bin, 3 partes, 5,0 kB");
    EXPECT_EQ(partSetDoneStatus("x.bin", 1, 0), "Hecho: x.bin, 1 parte, 0 bytes");
    EXPECT_EQ(partsMissingStatus("x.bin", 1, 3), "Detenido: x.bin; falta 1 de sus 3 partes, no se ha escrito nada");
    EXPECT_EQ(partsMissingStatus("x.bin", 2, 3), "Detenido: x.bin; faltan 2 de sus 3 partes, no se ha escrito nada");
}

}  // namespace
}  // namespace tarvinel::messages

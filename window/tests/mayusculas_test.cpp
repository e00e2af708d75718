// Mayusculas upper-cases a to z and ñ, and nothing else.
#include "Unit1.hpp"

#include <gtest/gtest.h>

namespace tarvinel::window::test {
namespace {

TEST(MayusculasTest, UpperCasesPlainLettersAndEnyeOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"añb.trv", "AÑB.TRV"},
        {".Trv", ".TRV"},
        {"éü", "éü"},
        {"áéíóúñ", "áéíóúÑ"},
        {"azAZ09-_.", "AZAZ09-_."},
        {"`{@[", "`{@["},  // the neighbours of a..z and A..Z stay
        {"", ""},
        {"ÑÁ", "ÑÁ"},
    };
    for (const auto& [text, upper] : cases)
        EXPECT_EQ(TfrmMain::Mayusculas(QString::fromUtf8(text)), QString::fromUtf8(upper)) << text;
}

TEST(MayusculasTest, KeepsTheLength) {
    const QString text = QString::fromUtf8("mañana ß ÿ");
    EXPECT_EQ(TfrmMain::Mayusculas(text).size(), text.size());
    EXPECT_EQ(TfrmMain::Mayusculas(text), QString::fromUtf8("MAÑANA ß ÿ"));
}

}  // namespace
}  // namespace tarvinel::window::test

// Paths and envelope texts become the window's texts without losing a byte.
#include "PathText.hpp"

#include <gtest/gtest.h>

namespace tarvinel::window::test {
namespace {

TEST(EnvelopeTextTest, ValidUtf8IsReadAsUtf8AndOtherBytesOneByOne) {
    EXPECT_EQ(fromEnvelopeText("Tarvinel 2.0"), "Tarvinel 2.0");
    EXPECT_EQ(fromEnvelopeText("a\xc3\xb1"
                               "b"),
              QString::fromUtf8("añb"));
    EXPECT_EQ(fromEnvelopeText("a\xf1"
                               "b"),
              QString::fromUtf8("añb"));  // a Windows-1252 ñ
    EXPECT_EQ(fromEnvelopeText("\xff\xfe"), QString::fromUtf8("ÿþ"));
}

TEST(PathTextTest, PathsSurviveTheRoundTrip) {
    for (const char* text : {"/tmp/a b/c.trv", "relativo/año.bin", "", "C:\\datos\\copia.Trv"}) {
        const QString path = QString::fromUtf8(text);
        EXPECT_EQ(fromPath(toPath(path)), path) << text;
    }
}

}  // namespace
}  // namespace tarvinel::window::test

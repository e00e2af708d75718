// The status line's words for the end of a run: the size as a file manager
// shows it, at every edge of its units, and the three ways a run ends.
#include <tarvinel/run_status.hpp>

#include <gtest/gtest.h>

namespace tarvinel::messages {
namespace {

TEST(RunStatusTest, SizesAreShownInTheUnitAFileManagerUses) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1,0 kB"},
        {1049, "1,0 kB"},
        {1050, "1,1 kB"},
        {23'893, "23,9 kB"},
        {999'949, "999,9 kB"},
        {999'950, "1,0 MB"},  // rounds up into the next unit, never "1000,0 kB"
        {1'234'567, "1,2 MB"},
        {2'147'483'647, "2,1 GB"},
        {5'000'000'000'000, "5000,0 GB"},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(sizeText(bytes), shown);
    }
}

TEST(RunStatusTest, EachEndNamesTheOutput) {
    EXPECT_EQ(runDoneStatus("informe.pdf", 1'234'567), "Hecho: informe.pdf, 1,2 MB");
    EXPECT_EQ(runDoneStatus("informe.pdf", -1), "Hecho: informe.pdf");
    EXPECT_EQ(runCancelledStatus("copia.trv"), "Cancelado: no se ha escrito nada en copia.trv");
    EXPECT_EQ(runFailedStatus("No se puede crear «x»"), "Detenido: No se puede crear «x»");
}

// A name a header chose may hold anything: its line breaks and controls are
// made visible, so the status stays one line that says what it is.
TEST(RunStatusTest, ANameFromAHeaderStaysOneVisibleLine) {
    const std::string done = runDoneStatus("a\nb\x1b[2J.pdf", 3);
    EXPECT_EQ(done.find('\n'), std::string::npos);
    EXPECT_EQ(done.find('\x1b'), std::string::npos);
    EXPECT_EQ(runCancelledStatus("a\rb").find('\r'), std::string::npos);
}

}  // namespace
}  // namespace tarvinel::messages

// Faults the fuzzers found, one test each, named after the fault.
#include <gtest/gtest.h>

#include <string>

#include "fuzz_support.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel::test {
namespace {

using fuzz::MemFile;

// A text that ends without a footer and holds fewer groups than its byte
// count needs: "Data ends early" once named the line after the last data
// line, which the text does not have ("Line 3" for a text of two lines).
TEST(FuzzFindingsTest, DataEndsEarlyNamesALineOfTheText) {
    const MemFile text("*** INICIO *** abc.txt *** 30 Bytes *** 1 De Ancho ***\r\nB/;!\"D!Q6u%*c%9[\r\n");
    const MemFile out;
    try {
        decodeFile(text.path(), Destination::descriptor(out.fd()),
                   DecodeOptions{Method::V20, 1, 30, DecodeMode::Strict});
        FAIL() << "a text of one group decoded for 30 bytes";
    } catch (const EDataError& e) {
        EXPECT_GE(e.line(), 1) << e.what();
        EXPECT_LE(e.line(), 2) << e.what();
    }
}

}  // namespace
}  // namespace tarvinel::test

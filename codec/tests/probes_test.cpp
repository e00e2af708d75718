/*
 * Tests two probes on files made in a temporary folder. TamanoArchivo gives a file's size as a
 * 32-bit count and refuses anything past 2147483647. LeerBytesCabecera finds an "*** INICIO ***"
 * header and returns the byte count it states, and 0 where the cases below show no usable header.
 * It raises a conversion error for a count that is no integer, a data error naming the line for a
 * header cut short, and an I/O error for a folder or a missing file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "codec_test_support.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

class ProbesTest : public test::FolderTest {};

TEST_F(ProbesTest, TamanoArchivoMeasuresWithoutWriting) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1234}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        // Sizes from 0 to 300,000 bytes.
        const std::string file = makeFile("f.bin", test::countingBytes(size));
        ::chmod(file.c_str(), 0444);
        const auto before = test::statOf(file);
        EXPECT_EQ(TamanoArchivo(file), static_cast<std::int32_t>(size));
        // Only the nanosecond part of the modification time is compared.
        EXPECT_EQ(test::statOf(file).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        ::unlink(file.c_str());
    }
}

TEST_F(ProbesTest, TamanoArchivoAtTheLimitOfTheCountField) {
    const std::string file = makeFile("sparse.bin", "");
    // truncate makes a sparse file, so no 2 GiB are written. 2147483647 is the largest 32-bit
    // signed count, and one byte more must fail.
    ASSERT_EQ(::truncate(file.c_str(), 2147483647), 0);
    EXPECT_EQ(TamanoArchivo(file), 2147483647);
    ASSERT_EQ(::truncate(file.c_str(), 2147483648LL), 0);
    try {
        TamanoArchivo(file);
        ADD_FAILURE() << "2 GiB accepted";
    } catch (const EDataError& e) {
        EXPECT_STREQ(e.what(), "File too large");
    }
}

struct CountCase {
    const char* name;
    std::string text;
    std::int32_t count;
};

TEST_F(ProbesTest, LeerBytesCabeceraReadsTheCount) {
    const std::string header = "*** INICIO *** a.zip *** 1234 Bytes *** 4 De Ancho ***";
    // Taken as-is: a negative count (-5), a count with '$' read as hex ("$10" gives 16), and LF
    // line ends. A header that is the last line, or that is followed by Ctrl-Z, gives 0.
    const CountCase cases[] = {
        {"first line", header + "\r\nDATA\r\n", 1234},
        {"after other text", "hola\r\n\r\n" + header + "\r\nDATA\r\n", 1234},
        {"method 1.2", "*** INICIO *** a *** 57 Bytes *** \r\nD\r\n", 57},
        {"LF line ends", header + "\nDATA\n", 1234},
        {"trailing blanks", "*** INICIO *** a *** 57 Bytes ***  \t\r\nD\r\n", 57},
        {"empty input's header", "*** INICIO *** e *** 0 Bytes *** \r\nD\r\n", 0},
        {"negative count", "*** INICIO *** e *** -5 Bytes *** \r\nD\r\n", -5},
        {"hex count", "*** INICIO *** e *** $10 Bytes *** \r\nD\r\n", 16},
        {"largest count", "*** INICIO *** e *** 2147483647 Bytes *** \r\nD\r\n", 2147483647},
        {"no envelope", "just text\r\nmore\r\n", 0},
        {"empty file", "", 0},
        {"header is the last line", "x\r\n" + header + "\r\n", 0},
        {"header then ctrl-z", header + "\r\n\x1a" + "DATA\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeerBytesCabecera(makeFile("t.trv", c.text)), c.count);
    }
}

TEST_F(ProbesTest, LeerBytesCabeceraConversionErrors) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"*** INICIO *** a *** 21474836470 Bytes *** \r\nD\r\n", "'21474836470' is not a valid integer value"},
        {"*** INICIO *** a *** 2147483648 Bytes *** \r\nD\r\n", "'2147483648' is not a valid integer value"},
        {"*** INICIO *** a ***  5 Bytes *** \r\nD\r\n", "'' is not a valid integer value"},
        {"*** INICIO *** a *** doce Bytes *** \r\nD\r\n", "'doce' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            LeerBytesCabecera(makeFile("t.trv", c.text));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(ProbesTest, LeerBytesCabeceraDamagedHeader) {
    for (const std::string header : {"*** INICIO *** no asterisk", "*** INICIO *** a ***", "*** INICIO *** a *** 12"}) {
        SCOPED_TRACE(header);
        try {
            LeerBytesCabecera(makeFile("t.trv", "intro\r\n" + header + "\r\nDATA\r\n"));
            ADD_FAILURE() << "no error";
        } catch (const EDataError& e) {
            EXPECT_STREQ(e.what(), "Line 2: Damaged header");
            EXPECT_EQ(e.line(), 2);
        }
    }
}

TEST_F(ProbesTest, ProbesOnAFolderOrAMissingFile) {
    EXPECT_THROW(
        {
            try {
                // A folder is refused as AccessDenied. The error is rethrown so that EXPECT_THROW
                // also sees its type.
                LeerBytesCabecera(folder());
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.code(), ErrorCode::AccessDenied);
                throw;
            }
        },
        EInOutError);
    EXPECT_THROW(TamanoArchivo(path("nothing")), EInOutError);
}

}  // namespace
}  // namespace tarvinel

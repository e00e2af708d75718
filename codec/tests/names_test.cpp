#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec_test_support.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

struct Mapping {
    std::string in;
    std::string out;
};

TEST(HeaderNameForTest, FileNamePartWithStarsAndControlsReplaced) {
    const Mapping table[] = {
        {"a.zip", "a.zip"},
        {"/home/u/docs/a.zip", "a.zip"},
        {"rel/dir/file.tar.gz", "file.tar.gz"},
        {"C:\\x\\y.txt", "C:\\x\\y.txt"},  // only '/' separates here
        {"dir/", ""},
        {"a*b.txt", "a_b.txt"},
        {std::string("tab\there\x01\x1f\x7f\0", 12), "tab_here____"},
        {"caf\xC3\xA9 \xE9.txt", "caf\xC3\xA9 \xE9.txt"},  // bytes above 127 are kept as they are
    };
    for (const auto& [in, out] : table) {
        SCOPED_TRACE(in);
        EXPECT_EQ(headerNameFor(in), out);
    }
}

TEST(OutputNameFromHeaderTest, SafeBareNameInUtf8) {
    const Mapping table[] = {
        {"a.zip", "a.zip"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\x\\Desktop\\foto.jpg", "foto.jpg"},
        {"mixed/dir\\name.bin", "name.bin"},
        {"Espa\xF1"
         "a.txt",
         "Espa\xC3\xB1"
         "a.txt"},                                                         // Windows-1252 n with tilde
        {"\x80 \x99 \x9F.txt", "\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8.txt"},  // euro, trade mark, Y diaeresis
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},                            // valid UTF-8 stays
        {"\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"},                              // valid and invalid side by side
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                  // overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD_\xE2\x82\xAC"},                         // nor is a surrogate (A0: no-break space)
        {"a\x81"
         "b",
         "a_b"},  // undefined in the code page
        {std::string("x\ty\x01z\x7f", 6), "x_y_z_"},
        {"\xC2\x85name", "_name"},  // C1 control in UTF-8
        {"a*b", "a*b"},
        // Names that hide, pass for an option, or end where they seem not to.
        {".bash_profile", "_bash_profile"},
        {"-rf", "_rf"},
        {"..x", "_.x"},
        {"report.", "report_"},
        {"report.bin ", "report.bin_"},
        {" a", " a"},
        // Characters that reorder or hide what a user reads.
        {"rlo\xE2\x80\xAEtxt.exe", "rlo_txt.exe"},  // right-to-left override
        {"a\xE2\x81\xA6"
         "b\xE2\x81\xA9",
         "a_b_"},  // isolates
        {"in\xE2\x80\x8B"
         "visible",
         "in_visible"},  // zero-width space
        {"\xEF\xBB\xBF"
         "bom",
         "_bom"},  // byte-order mark
        {"soft\xC2\xADhyphen", "soft_hyphen"},
        {"line\xE2\x80\xA8sep", "line_sep"},
        {"\xF3\xA0\x80\x81tag", "_tag"},  // language tag
    };
    for (const auto& [in, out] : table) {
        SCOPED_TRACE(in);
        const auto name = outputNameFromHeader(in);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, out);
    }
}

// A blank other than the space, or a filler that draws nothing, is a '_'
// wherever it stands: a run of them cannot push the real extension out of
// sight, and one at the end is caught as a trailing space is.
TEST(OutputNameFromHeaderTest, BlankLookingCharactersBecomeUnderscores) {
    std::string em40;
    for (int i = 0; i < 40; ++i) em40 += "\xE2\x80\x83";
    const Mapping table[] = {
        {"invoice.pdf" + em40 + ".desktop", "invoice.pdf" + std::string(40, '_') + ".desktop"},
        {"report.pdf\xE3\x80\x80", "report.pdf_"},
        {"\xE3\x80\x80\xE3\x80\x80", "__"},
        {"a\xA0"
         "b",
         "a_b"},  // Windows-1252's no-break space
        {"a b", "a b"},
    };
    for (const auto& [in, out] : table) {
        SCOPED_TRACE(in);
        EXPECT_EQ(outputNameFromHeader(in), out);
    }
    for (const auto& [name, utf8] : test::kBlankLooking) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outputNameFromHeader("a" + utf8 + "b"), "a_b");
        EXPECT_EQ(outputNameFromHeader("ab" + utf8), "ab_");
    }
    for (const auto& [name, utf8] : test::kVisibleNeighbours) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outputNameFromHeader("a" + utf8 + "b"), "a" + utf8 + "b");
    }
}

TEST(OutputNameFromHeaderTest, NoUsableName) {
    for (const std::string in : {"", ".", "..", "dir/", "dir\\", "a/..", "a\\.", "/", "...", ". .", "   ", "x/. ."}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(outputNameFromHeader(in), std::nullopt);
    }
}

TEST(EncodedNameForTest, ReplacesOnlyTheLastExtensionOfTheFileNamePart) {
    const Mapping table[] = {
        {"a/b.c/README", "a/b.c/README.trv"},
        {".bashrc", ".bashrc.trv"},
        {"x.tar.gz", "x.tar.trv"},
        {"photo.JPG", "photo.trv"},
        {"dir/.hidden", "dir/.hidden.trv"},
        {"dir/.hidden.txt", "dir/.hidden.trv"},
        {"name.", "name.trv"},
        {"a.trv", "a.trv"},
        {"plain", "plain.trv"},
        {"./file", "./file.trv"},
        {"../up/x.y", "../up/x.trv"},
    };
    for (const auto& [in, out] : table) {
        SCOPED_TRACE(in);
        EXPECT_EQ(encodedNameFor(in), out);
    }
}

TEST(FolderPartTest, UpToAndIncludingTheLastSlash) {
    const Mapping table[] = {
        {"a.zip", ""}, {"dir/a.zip", "dir/"}, {"/a.zip", "/"}, {"/x/y/", "/x/y/"}, {"a\\b", ""}, {"", ""},
    };
    for (const auto& [in, out] : table) {
        SCOPED_TRACE(in);
        EXPECT_EQ(folderPart(in), out);
    }
}

}  // namespace
}  // namespace tarvinel

// Headers written by someone else: names that climb out of the folder, that
// are absolute, that hold control characters, blanks that hide where they
// end, or nothing usable; byte counts out of range or negative; a width that
// is not a digit; no asterisk at all.
// `tarvinel-cli decode TEXT` (output named by the header) either writes one
// file with a safe name beside the text, or refuses clearly and writes
// nothing. Nothing is ever written outside the text's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "cli_process.hpp"
#include "envelope_lines.hpp"
#include "named_cases.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

// The data line of the three bytes "abc" (method 2.0).
constexpr const char* kAbcLine = "B/;!\"D!Q6u%*c%9[";
constexpr const char* kWorkFolder = "a/b/work";

struct HeaderCase {
    const char* name;
    std::string header;       // "{ROOT}" is replaced by the sandbox's path
    const char* writtenName;  // the file written beside the text, or nullptr
    const char* refusal;      // a part of the message when refused
};

using test::PrintTo;

// A method 2.0 header, by default for the three bytes "abc" in lines of
// four groups.
std::string header20(const std::string& name, std::string_view count = "3", std::string_view width = "4") {
    return test::header20(name, count, width);
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const HeaderCase kCases[] = {
    {"name_climbs_with_slashes", header20("../../evil"), "evil", nullptr},
    {"name_climbs_with_backslashes", header20("..\\..\\evil"), "evil", nullptr},
    {"name_is_absolute", header20("{ROOT}/abs-evil"), "abs-evil", nullptr},
    {"name_is_dot_dot", header20(".."), nullptr, "no usable file name"},
    {"name_is_dot", header20("."), nullptr, "no usable file name"},
    {"name_ends_in_dot_dot", header20("sub/.."), nullptr, "no usable file name"},
    {"name_ends_in_backslash", header20("x\\"), nullptr, "no usable file name"},
    {"name_is_empty", header20(""), nullptr, "no usable file name"},
    {"name_has_control_characters",
     header20("a\x01"
              "b\x1b"
              "c\x7f"),
     "a_b_c_", nullptr},
    {"name_is_windows_1252", header20("caf\xe9"), "caf\xc3\xa9", nullptr},
    {"name_is_hidden", header20(".bash_profile"), "_bash_profile", nullptr},
    {"name_is_an_option", header20("-rf"), "_rf", nullptr},
    {"name_ends_in_dot_and_space", header20("report. "), "report._", nullptr},
    {"name_of_three_dots", header20("..."), nullptr, "no usable file name"},
    {"name_of_spaces", header20("   "), nullptr, "no usable file name"},
    {"name_has_right_to_left_override", header20("rlo\xe2\x80\xaetxt.exe"), "rlo_txt.exe", nullptr},
    {"name_has_zero_width_space",
     header20("a\xe2\x80\x8b"
              "b"),
     "a_b", nullptr},
    // Blanks that hide where a name ends: forty em spaces push ".desktop"
    // out of sight of "invoice.pdf"; an ideographic space ends a name unseen.
    {"name_hides_its_extension_behind_em_spaces", header20("invoice.pdf" + repeated("\xe2\x80\x83", 40) + ".desktop"),
     "invoice.pdf________________________________________.desktop", nullptr},
    {"name_ends_in_ideographic_space", header20("report.pdf\xe3\x80\x80"), "report.pdf_", nullptr},
    {"name_has_windows_1252_no_break_space",
     header20("a\xa0"
              "b"),
     "a_b", nullptr},
    {"header_without_asterisk", "*** INICIO *** noasterisk", nullptr, "Damaged header"},
    {"header_literal_alone", "*** INICIO ***", nullptr, "Damaged header"},
    {"byte_count_of_eleven_digits", header20("abc.txt", "99999999999"), nullptr, "is not a valid integer value"},
    {"byte_count_above_32_bits", header20("abc.txt", "2147483648"), nullptr, "is not a valid integer value"},
    {"byte_count_negative", header20("abc.txt", "-3"), nullptr, "Value must be between 1 and 2147483647"},
    {"byte_count_of_letters", header20("abc.txt", "3a"), nullptr, "is not a valid integer value"},
    {"byte_count_larger_than_the_data", header20("abc.txt", "300"), nullptr, "Line 2"},
    {"width_is_a_letter", header20("abc.txt", "3", "x"), nullptr, "width"},
    {"width_is_nine", header20("abc.txt", "3", "9"), nullptr, "width"},
    {"width_is_zero", header20("abc.txt", "3", "0"), nullptr, "width"},
};

class HostileHeaderTest : public ::testing::TestWithParam<HeaderCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir((sandbox / "a").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((sandbox / "a/b").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((sandbox / kWorkFolder).c_str(), 0755), 0);
        writeFile(sandbox / "a/keep", "a file outside the text's folder\n");
    }

    std::string headerLine() const {
        std::string header = GetParam().header;
        const auto root = header.find("{ROOT}");
        if (root != std::string::npos) header.replace(root, 6, sandbox.path());
        return header;
    }

    TempFolder sandbox;
};

TEST_P(HostileHeaderTest, WritesASafeNameBesideTheTextOrNothing) {
    const HeaderCase& c = GetParam();
    const std::string text =
        headerLine() + "\r\n" + kAbcLine + "\r\n*** FINAL *** abc.txt *** Codificado en Tarvinel 2.0 ***\r\n";
    writeFile(sandbox / kWorkFolder + "/in.trv", text);
    const Snapshot before = snapshot(sandbox.path());

    ChildSetup inSandbox;
    inSandbox.workingFolder = sandbox.path();
    const ChildResult r = runCli({"decode", std::string(kWorkFolder) + "/in.trv"}, inSandbox);

    Snapshot expected = before;
    if (c.writtenName) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // A name the user did not choose is told, and so is the one the text
        // gave, which was made harmless, escaped as every name from a file.
        const std::string wrote = "tarvinel-cli: wrote " + std::string(kWorkFolder) + "/" + c.writtenName;
        EXPECT_TRUE(r.err.starts_with(wrote + " (the text names it ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(")\n")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        for (const char c0 : r.err) EXPECT_FALSE(static_cast<unsigned char>(c0) < 0x20 && c0 != '\n') << r.err;
        expected[std::string(kWorkFolder) + "/" + c.writtenName] = "abc";
    } else {
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "not one line: " << r.err;
    }
    EXPECT_EQ(snapshot(sandbox.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileHeaderTest, ::testing::ValuesIn(kCases), test::byName);

// `info` shows the header's name and a refusal quotes the header's text: a
// name holding terminal control sequences (ESC ] ... BEL sets the window
// title, ESC [ ... recolours) must reach the terminal escaped, not raw.
TEST(HostileHeaderOutputTest, InfoAndErrorsShowNoControlCharactersFromTheText) {
    TempFolder folder;
    writeFile(folder / "in.trv", header20("a\x1b]0;pwned\x07"
                                          "b",
                                          "3\x1b[31m") +
                                     "\r\n" + kAbcLine + "\r\n");

    const ChildResult info = runCli({"info", folder / "in.trv"});
    const ChildResult decode = runCli({"decode", "-o", folder / "out", folder / "in.trv"});

    EXPECT_EQ(info.out.find('\x1b'), std::string::npos) << info.out;
    EXPECT_EQ(info.err.find('\x1b'), std::string::npos) << info.err;
    EXPECT_EQ(decode.err.find('\x1b'), std::string::npos) << decode.err;
    // Shown, not dropped: the user still sees what the header holds.
    EXPECT_NE(info.out.find("name: a\\x1b]0;pwned\\x07b"), std::string::npos) << info.out;
}

// File names and header text that act on a terminal or reorder what it
// shows: escape sequences, C1 controls as bytes and in UTF-8, a right-to-left
// override, blanks other than the space, invalid UTF-8. None of their bytes
// may reach a terminal raw, in the output of info, in error lines, or in
// what decode reports.
TEST(HostileHeaderOutputTest, NamesFromOutsideAreEscapedEverywhere) {
    TempFolder folder;
    const std::string hostile =
        "x\x1b[2J\x1b]0;HACKED\x07\xc2\x9b"
        "31m\x9b\xe2\x80\xae\xe2\x80\x83\xe3\x80\x80\xff";
    const std::string text = folder / (hostile + ".trv");
    writeFile(text, header20(hostile + "n") + "\r\n" + kAbcLine +
                        "\r\n*** FINAL *** n *** Codificado en Tarvinel 2.0 ***\r\n");
    writeFile(folder / "damaged.trv", header20(hostile) + "\r\n!!!!\r\n");

    const ChildResult runs[] = {
        runCli({"info", text}),
        runCli({"decode", text}),
        runCli({"decode", "-o", folder / (hostile + ".bin"), text}),
        runCli({"decode", "-o", folder / "out", folder / "damaged.trv"}),
        runCli({"encode", text + ".missing"}),
    };
    for (const ChildResult& r : runs) {
        for (const std::string& printed : {r.out, r.err}) {
            for (const std::string raw :
                 {"\x1b", "\x07", "\x9b", "\xe2\x80\xae", "\xe2\x80\x83", "\xe3\x80\x80", "\xff"})
                EXPECT_EQ(printed.find(raw), std::string::npos) << printed;
        }
    }
    EXPECT_NE(runs[0].out.find("\\x1b[2J"), std::string::npos) << runs[0].out;
}

// A header name of any length gives lines of bounded length.
TEST(HostileHeaderOutputTest, AHugeNameIsCutWhereItIsEchoed) {
    TempFolder folder;
    writeFile(folder / "in.trv", header20(std::string(100000, 'n'), "3x") + "\r\n" + kAbcLine + "\r\n");
    const ChildResult info = runCli({"info", folder / "in.trv"});
    for (const std::string& printed : {info.out, info.err}) {
        std::size_t start = 0;
        while (start < printed.size()) {
            const std::size_t end = std::min(printed.find('\n', start), printed.size());
            EXPECT_LE(end - start, 600u);
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace tarvinel::test

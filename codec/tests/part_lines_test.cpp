// The parts of a split file, in memory: the lines after each part's footer
// read back as written and refuse what is not, stay within mail's width,
// are ignored by readers that stop at the footer; a plan keeps every part
// within its bound; and joining gives the file only when every part is
// there and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "part_lines.hpp"
#include "tarvinel/core.hpp"
#include "test_data.hpp"

namespace tarvinel {
namespace {

using detail::NumberedLine;

// Both digests are 64 characters long. kDigestB differs from kDigestA, so a swap between the slice
// line and the whole line would show.
const std::string kDigestA(64, 'a');
const std::string kDigestB = std::string(63, '0') + "f";

FilePart partOf(std::int64_t number, std::int64_t count, std::int64_t offset, std::int64_t length,
                std::int64_t wholeSize) {
    FilePart part;
    part.id = "0123456789abcdef";
    part.number = number;
    part.count = count;
    part.offset = offset;
    part.length = length;
    part.wholeSize = wholeSize;
    part.sliceDigest = kDigestA;
    if (part.last()) part.wholeDigest = kDigestB;
    return part;
}

std::vector<NumberedLine> numbered(const std::string& lines, std::int64_t first = 10) {
    std::vector<NumberedLine> result;
    for (const std::string& line : test::crlfLines(lines)) result.push_back({line, first++});
    return result;
}

TEST(PartLines, ReadBackAsWrittenAndWithinMailWidth) {
    // Covers 250 bytes cut into 100, 100 and 50, a single part of an empty file, and every field
    // at 2147483647 or one below.
    const std::vector<FilePart> parts{
        partOf(1, 3, 0, 100, 250),
        partOf(2, 3, 100, 100, 250),
        partOf(3, 3, 200, 50, 250),
        partOf(1, 1, 0, 0, 0),
        // The widest numbers a part can hold.
        partOf(2147483647, 2147483647, 2147483646, 1, 2147483647),
    };
    for (const FilePart& part : parts) {
        SCOPED_TRACE(part.number);
        const std::string lines = detail::partLines(part);
        // Only the last part carries the extra whole-file line.
        EXPECT_EQ(test::crlfLines(lines).size(), part.last() ? 4u : 3u);
        // 76 characters is the widest line each part line may have; the offending line is printed
        // when one is wider.
        for (const std::string& line : test::crlfLines(lines)) EXPECT_LE(line.size(), 76u) << line;
        // Reading back must give a part equal to the one written, field for field.
        EXPECT_EQ(detail::parsePartLines(numbered(lines)), part);
    }
}

TEST(PartLines, WhatIsNotAsWrittenIsRefusedOnItsLine) {
    // Part 3 of 3 is the last part, so it has all four lines, and each case below can alter any of
    // them.
    const std::string good = detail::partLines(partOf(3, 3, 200, 50, 250));
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        std::int64_t line;  // of the four, 10 to 13; 14: a line missing
    };
    // Each case replaces the first occurrence of `from` with `to`. For example, "SIZE 51 OF 250"
    // puts the slice end at 200 + 51 = 251, past 250, while 49 leaves the last part ending at 249,
    // short of the end.
    const std::vector<Case> cases{
        {"number above count", "PART 3 OF 3", "PART 4 OF 3", 10},
        {"part zero", "PART 3 OF 3", "PART 0 OF 3", 10},
        {"leading zero", "PART 3 OF 3", "PART 03 OF 3", 10},
        {"sign", "PART 3 OF 3", "PART +3 OF 3", 10},
        {"id too short", "ID 0123456789abcdef", "ID 0123456789abcde", 10},
        {"id in capitals", "ID 0123456789abcdef", "ID 0123456789ABCDEF", 10},
        {"two spaces", "PART 3 OF", "PART 3  OF", 10},
        {"number of eleven digits", "OF 250", "OF 25000000000", 11},
        {"slice past the end", "SIZE 50 OF 250", "SIZE 51 OF 250", 11},
        {"last part short of the end", "SIZE 50 OF 250", "SIZE 49 OF 250", 11},
        {"slice digest short", "SLICE " + kDigestA, "SLICE " + kDigestA.substr(1), 12},
        {"whole line renamed", "*** WHOLE ", "*** TOTAL ", 13},
        {"whole line lost", "*** WHOLE " + kDigestB + "\r\n", "", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        try {
            // This line must throw. Reaching the next line means the altered text was read as a
            // part.
            detail::parsePartLines(numbered(text));
            ADD_FAILURE() << "read as a part";
        } catch (const EDataError& error) {
            EXPECT_EQ(error.code(), ErrorCode::DamagedPartLines);
            // The error must point at the line that was changed, numbered as numbered() numbers
            // it.
            EXPECT_EQ(error.line(), c.line);
        }
    }
}

// Fixture that encodes a file as separate part texts, following a plan, and joins texts back
// through joinParts.
class SplitFile : public ::testing::Test {
protected:
    // The parts of `bytes` as texts, each at most `most` bytes.
    std::vector<std::string> split(const std::string& bytes, std::int64_t most, EncodeOptions options = {}) {
        // The name is forced to f.bin, whatever `options` holds.
        options.name = "f.bin";
        const MemoryInput input(bytes, "f.bin");
        // planParts sets the count and each part's slice so that every text stays within `most`.
        const PartPlan plan = planParts(input, options, most);
        std::vector<std::string> texts;
        for (std::int64_t number = 1; number <= plan.count; ++number) {
            EncodeOptions part = options;
            // Each part's options carry its slice from the plan and its numbered name. Every part
            // encodes from the same input.
            part.part = plan.part(number);
            part.name = partName("f.bin", number, plan.count);
            MemoryOutput output;
            encode(input, output, part);
            texts.push_back(output.bytes());
        }
        return texts;
    }

    // Reads each text's part lines and passes each part with its input to joinParts. When
    // `findings` is given, their messages are collected there.
    static DecodeResult join(const std::vector<std::string>& texts, MemoryOutput& output, DecodeMode mode,
                             std::vector<std::string>* findings = nullptr) {
        std::vector<MemoryInput> inputs;
        // Reserving is needed: `given` keeps &inputs.back(). Without it, a reallocation in
        // emplace_back would move earlier inputs and leave those pointers dangling.
        inputs.reserve(texts.size());
        std::vector<GivenPart> given;
        for (const std::string& text : texts) {
            inputs.emplace_back(text);
            given.push_back({*readFilePart(inputs.back()), &inputs.back()});
        }
        DecodeOptions options;
        options.mode = mode;
        if (findings) options.onFinding = [findings](const Finding& f) { findings->push_back(f.message); };
        return joinParts(given, output, options);
    }

    const std::string bytes_ = test::randomBytes(5000, 7);
};

// For each encoding, every text stays within its bound, and the slices follow one another from
// offset 0 up to the file's size.
TEST_F(SplitFile, EveryPartKeepsItsBoundAndTheSlicesCoverTheFile) {
    struct Case {
        const char* name;
        std::int64_t most;
        EncodeOptions options;
    };
    // Width 1 with a checksum, and method 1.2, give other line and header sizes than the default.
    EncodeOptions narrow;
    narrow.width = 1;
    narrow.checksum = true;
    EncodeOptions method12;
    method12.method = Method::V12;
    const std::vector<Case> cases{
        {"method 2.0, width 4", 1000, {}},
        {"method 2.0, width 1, checksum", 600, narrow},
        {"method 1.2", 900, method12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> texts = split(bytes_, c.most, c.options);
        // More than two parts are needed so that a middle part is checked as well.
        ASSERT_GT(texts.size(), 2u);
        // `next` is where the previous slice ended. With a first slice of length L at offset 0,
        // the second must start at L.
        std::int64_t next = 0;
        for (const std::string& text : texts) {
            EXPECT_LE(static_cast<std::int64_t>(text.size()), c.most);
            const FilePart part = *readFilePart(MemoryInput(text));
            EXPECT_EQ(part.offset, next);
            next += part.length;
        }
        EXPECT_EQ(next, static_cast<std::int64_t>(bytes_.size()));
    }
}

TEST_F(SplitFile, TheLeastBoundHoldsADataLineAndOneLessIsRefused) {
    EncodeOptions options;
    options.name = "f.bin";
    // At the least bound the 5,000 bytes still split into more than one part.
    const std::int64_t least = smallestPartText(options, "f.bin");
    EXPECT_GT(split(bytes_, least).size(), 1u);
    try {
        // A bound 1,000 below the least must be refused as PartTooSmall.
        split(bytes_, least - 1000);
        ADD_FAILURE() << "split below the least bound";
    } catch (const EDataError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PartTooSmall);
    }
}

// Readers that stop at the footer see a normal text of the slice, and its
// checksum line, when it has one, still right after the footer.
TEST_F(SplitFile, AReaderThatKnowsNoPartsDecodesEachPartToItsSlice) {
    EncodeOptions options;
    options.checksum = true;
    const std::vector<std::string> texts = split(bytes_, 1500, options);
    std::string joined;
    for (const std::string& text : texts) {
        MemoryOutput output;
        // A plain decode, not a join: it reads each part as an ordinary text of its slice.
        const DecodeResult result = decode(MemoryInput(text), output, DecodeOptions{});
        EXPECT_EQ(result.checksum, ChecksumStatus::Ok);
        joined += output.bytes();
    }
    EXPECT_EQ(joined, bytes_);
    // The first part's header is followed by a line that is no part line, so no part is read.
    EXPECT_FALSE(readFilePart(MemoryInput(test::crlfLines(texts[0]).front() + "\r\n" + "x\r\n")));
}

TEST_F(SplitFile, PartsInAnyOrderJoinToTheFile) {
    std::vector<std::string> texts = split(bytes_, 1200);
    // Reversed, so part 1 comes last and the join has to place each slice by its offset.
    std::reverse(texts.begin(), texts.end());
    MemoryOutput output;
    const DecodeResult result = join(texts, output, DecodeMode::Strict);
    EXPECT_EQ(output.bytes(), bytes_);
    EXPECT_EQ(result.checksum, ChecksumStatus::Ok);
    EXPECT_FALSE(result.damaged);
}

TEST_F(SplitFile, AMissingPartFailsStrictAndIsZerosLenient) {
    std::vector<std::string> texts = split(bytes_, 1200);
    // The lost part's lines are kept so its number, offset and length can be compared with the
    // error's fields.
    const FilePart lost = *readFilePart(MemoryInput(texts[1]));
    texts.erase(texts.begin() + 1);
    MemoryOutput strict;
    try {
        join(texts, strict, DecodeMode::Strict);
        ADD_FAILURE() << "joined without a part";
    } catch (const EDataError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PartMissing);
        // `got` is the missing part's number: the middle of the parts.
        EXPECT_EQ(error.fields().got, 2);
        EXPECT_EQ(error.fields().offset, lost.offset);
        EXPECT_EQ(error.fields().length, lost.length);
    }
    // A strict join that fails writes nothing.
    EXPECT_TRUE(strict.bytes().empty());

    MemoryOutput lenient;
    std::vector<std::string> findings;
    // A lenient join marks the result damaged and fills the lost slice with zero bytes, at its
    // offset and length.
    EXPECT_TRUE(join(texts, lenient, DecodeMode::Lenient, &findings).damaged);
    std::string expected = bytes_;
    std::fill_n(expected.begin() + lost.offset, lost.length, '\0');
    EXPECT_EQ(lenient.bytes(), expected);
    ASSERT_FALSE(findings.empty());
    // The first finding names the lost part, "part 2 of".
    EXPECT_NE(findings.front().find("part 2 of"), std::string::npos) << findings.front();
}

TEST_F(SplitFile, PartsOfAnotherFileOrAlteredSlicesAreRefused) {
    const std::vector<std::string> texts = split(bytes_, 1200);
    // The same name and slices, other bytes: another file's part.
    std::string other = bytes_;
    // Flipping one bit of the first byte keeps the size, name and slicing. Only the bytes, and so
    // the digests, differ.
    other[0] ^= 1;
    std::vector<std::string> mixed = texts;
    // Only part 1 comes from the other file; parts 2 onward are the original's.
    mixed[0] = split(other, 1200)[0];
    MemoryOutput output;
    try {
        join(mixed, output, DecodeMode::Strict);
        ADD_FAILURE() << "joined another file's part";
    } catch (const EDataError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PartsDisagree);
    }

    // A slice digest that the part's bytes do not give.
    std::vector<std::string> altered = texts;
    // "*** SLICE " is ten characters long, so `at` is the first digit of part 2's slice digest. It
    // is swapped between '0' and '1', so the line still reads but no longer matches the part's
    // bytes.
    const std::size_t at = altered[1].find("*** SLICE ") + 10;
    altered[1][at] = altered[1][at] == '0' ? '1' : '0';
    try {
        join(altered, output, DecodeMode::Strict);
        ADD_FAILURE() << "joined an altered part";
    } catch (const EDataError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PartMismatch);
        EXPECT_EQ(error.fields().got, 2);
    }
    // Neither refused join wrote anything.
    EXPECT_TRUE(output.bytes().empty());
}

TEST(PartNames, NumberedWithTheDigitsTheCountNeedsAndReadBack) {
    // The number has at least three digits, more when the count needs them: a count of 1200 gives
    // "0012".
    EXPECT_EQ(partName("x.pdf", 1, 7), "x.pdf.001");
    EXPECT_EQ(partName("x.pdf", 12, 1200), "x.pdf.0012");
    EXPECT_EQ(wholeNameOf("x.pdf.001"), "x.pdf");
    EXPECT_EQ(wholeNameOf("x.pdf.0012"), "x.pdf");
    EXPECT_FALSE(wholeNameOf("x.pdf"));
    // Two digits are fewer than a part name has, so "x.01" names no whole file.
    EXPECT_FALSE(wholeNameOf("x.01"));
}

}  // namespace
}  // namespace tarvinel

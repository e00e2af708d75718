// A part given alone finds its siblings in its folder: only under the names
// its set gives its parts, only regular files, and only parts of the same
// file; whatever else lies under those names is left out and said.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codec_test_support.hpp"
#include "part_texts.hpp"

namespace tarvinel::test {
namespace {

// Within this bound the 5,000 bytes below make three parts.
constexpr std::int64_t kPartBound = 3000;

// Fixture that writes the three parts of x.bin into a temporary folder under the names nameOf
// gives and opens that folder as a descriptor for PartsInFolder to search. It also holds a part
// set of other bytes under the same name, and a whole text that carries no part lines.
class PartsInFolderTest : public ::testing::Test {
protected:
    PartsInFolderTest() {
        // Index i holds part i + 1, because part numbers start at 1. The files are written before
        // the folder is opened.
        for (std::size_t i = 0; i < parts_.size(); ++i) writeFile(folder_ / nameOf(i + 1), parts_[i]);
        // An O_PATH descriptor only names the folder for lookups relative to it. It stays -1 if
        // the open fails, and nothing here checks that.
        folderFd_ = ::open(folder_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~PartsInFolderTest() override { ::close(folderFd_); }

    static std::string nameOf(std::size_t number) {
        // The count is fixed at 3 and ".trv" is added after the part name. Since partName("x.pdf",
        // 1, 7) gives "x.pdf.001", nameOf(2) gives "x.bin.002.trv".
        return partName("x.bin", static_cast<std::int64_t>(number), 3) + ".trv";
    }

    // The part at `path`, as a run given that file would hold it.
    static std::vector<GivenPartFile> given(const std::string& path) {
        // The result of readFilePart is dereferenced, so the file at `path` must hold a readable
        // part.
        return {{Source(path), *readFilePart(Source(path))}};
    }

    // The part numbers come back in the order found.parts() holds them, so each test's expectation
    // also fixes that order.
    static std::vector<std::int64_t> numbersOf(const PartsInFolder& found) {
        std::vector<std::int64_t> numbers;
        for (const GivenPartFile& part : found.parts()) numbers.push_back(part.part.number);
        return numbers;
    }

    TempFolder folder_;
    const std::string bytes_ = randomBytes(5000, 11);
    const std::vector<std::string> parts_ = partTexts(bytes_, "x.bin", kPartBound);
    const std::vector<std::string> otherFile_ = partTexts(randomBytes(5000, 12), "x.bin", kPartBound);
    // "abc" is encoded whole under the name "x.bin.001", with no part set in the options. The
    // result looks like part 1 by name but carries no part lines.
    const std::string unsplitText_ = [] {
        MemoryOutput text;
        EncodeOptions options;
        options.name = "x.bin.001";
        encode(MemoryInput("abc"), text, options);
        return text.bytes();
    }();
    // Holds -1 until the constructor opens the folder.
    int folderFd_ = -1;
};

// Part 2 is given under its own name. The other two are found beside it, nothing is reported
// unused, and joining them writes back the original 5,000 bytes.
TEST_F(PartsInFolderTest, TheSecondOfThreeFindsTheOthersAndTheyJoinToTheFile) {
    // Guards the bound: with any count other than 3, the expected numbers below would mean
    // nothing.
    ASSERT_EQ(parts_.size(), 3u);
    const PartsInFolder found(folderFd_, "x.bin", given(folder_ / nameOf(2)));
    EXPECT_EQ(numbersOf(found), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(found.unused().empty());
    // The whole file is written into the same folder, under a name that no part uses.
    joinPartFiles(found.parts(), Destination::newFile(folder_ / "x.bin"), DecodeOptions{});
    EXPECT_EQ(readFile(folder_ / "x.bin"), bytes_);
}

// Each case starts from a fresh folder holding all three parts, moves part 2 to given.trv, and
// then plants one change. It then checks which parts are found and which names are reported
// unused, with their reasons.
TEST_F(PartsInFolderTest, WhatElseLiesUnderAPartsNameIsLeftOutAndSaid) {
    using Reason = UnusedPartFile::Reason;
    struct Case {
        const char* name;
        // Changes the folder that holds the three parts, given the path of
        // part 1 and of part 3 there.
        std::function<void(const std::string& folder, const std::string& p1, const std::string& p3)> plant;
        // The part numbers expected, in order. The next field lists the names and reasons expected
        // in the unused list.
        std::vector<std::int64_t> found;
        std::vector<std::pair<std::string, Reason>> unused;
    };
    const std::string n1 = nameOf(1);
    const Case cases[] = {
        {"a part of another file under the same name",
         [&](const std::string&, const std::string&, const std::string& p3) { writeFile(p3, otherFile_[2]); },
         {1, 2},
         {{nameOf(3), Reason::OtherFile}}},
        {"a link to the part itself",
         [&](const std::string& folder, const std::string& p1, const std::string&) {
             // The link's target holds the true part 1. Only its being a link makes it unusable,
             // and it is reported NotRegular.
             writeFile(folder + "/elsewhere", parts_[0]);
             ::unlink(p1.c_str());
             // The target is relative, so it resolves to "elsewhere" inside the same folder.
             ASSERT_EQ(::symlink("elsewhere", p1.c_str()), 0);
         },
         {2, 3},
         {{n1, Reason::NotRegular}}},
        {"a FIFO nobody writes",
         [&](const std::string&, const std::string& p1, const std::string&) {
             ::unlink(p1.c_str());
             // By POSIX, a blocking open of a FIFO for reading waits for a writer. The expected
             // NotRegular shows the FIFO is turned away by its type.
             ASSERT_EQ(::mkfifo(p1.c_str(), 0600), 0);
         },
         {2, 3},
         {{n1, Reason::NotRegular}}},
        {"a text that is no part",
         [&](const std::string&, const std::string& p1, const std::string&) { writeFile(p1, unsplitText_); },
         {2, 3},
         {{n1, Reason::NoPart}}},
        {"damaged part lines",
         [&](const std::string&, const std::string& p1, const std::string&) {
             std::string text = parts_[0];
             // "*** AT " is seven characters long, so the 'x' lands right after it and that line
             // no longer reads.
             text.insert(text.find("*** AT ") + 7, "x");
             writeFile(p1, text);
         },
         {2, 3},
         {{n1, Reason::Damaged}}},
        {"a copy of the given part under its name",
         [&](const std::string&, const std::string& p1, const std::string&) { writeFile(p1, parts_[1]); },
         {2, 3},
         {{n1, Reason::Repeat}}},
        {"names the set does not give, whatever they hold",
         [&](const std::string& folder, const std::string& p1, const std::string&) {
             // Each name strays from the set's pattern: one digit or four instead of three, a
             // number beyond the count 3, another suffix, or no suffix. All of them hold the true
             // part 1, yet none is reported, and the real part 1 is removed.
             for (const char* name : {"x.bin.1.trv", "x.bin.0001.trv", "x.bin.004.trv", "x.bin.001.txt", "x.bin.001"})
                 writeFile(folder + "/" + name, parts_[0]);
             ::unlink(p1.c_str());
         },
         {2, 3},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps one case's plants from reaching the next.
        TempFolder folder;
        for (std::size_t i = 0; i < parts_.size(); ++i) writeFile(folder / nameOf(i + 1), parts_[i]);
        // The part given lies elsewhere, as a download renamed it.
        writeFile(folder / "given.trv", parts_[1]);
        ::unlink((folder / nameOf(2)).c_str());
        // Planting comes after the move, so a case can also remove or replace what the loop wrote.
        c.plant(folder.path(), folder / nameOf(1), folder / nameOf(3));
        // Opened after planting, so the lookups see the changed folder.
        const int folderFd = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);
        // The given part lies under a name outside its set, and its own set name has been removed.
        // Part 2 can only come from the given run.
        const PartsInFolder found(folderFd, "x.bin", given(folder / "given.trv"));
        ::close(folderFd);
        EXPECT_EQ(numbersOf(found), c.found);
        std::vector<std::pair<std::string, Reason>> unused;
        // Gathered as pairs so that names, reasons and their order all compare in one equality.
        for (const UnusedPartFile& file : found.unused()) unused.emplace_back(file.name, file.reason);
        EXPECT_EQ(unused, c.unused);
    }
}

}  // namespace
}  // namespace tarvinel::test

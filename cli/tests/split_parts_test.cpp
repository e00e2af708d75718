// A file split into parts for channels that cap a message's size: encode
// --split writes the parts as one set beside the file, decode joins them
// given in any order, and names what is missing without writing a byte.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

class SplitPartsTest : public CliTest {
protected:
    // The part files `encode --split` wrote for `name`, in order.
    static std::vector<std::string> partsOf(const std::string& name) {
        std::vector<std::string> parts;
        for (const std::string& entry : folderEntries("."))
            if (entry.starts_with(name + ".") && entry.ends_with(".trv")) parts.push_back(entry);
        return parts;
    }

    static CliRun split(const std::string& size, const std::string& input, std::vector<std::string> extra = {}) {
        std::vector<std::string> command{"encode", "--split", size};
        command.insert(command.end(), extra.begin(), extra.end());
        command.push_back(input);
        return runTool(command);
    }

    static CliRun decode(std::vector<std::string> inputs, const std::vector<std::string>& options = {}) {
        inputs.insert(inputs.begin(), options.begin(), options.end());
        inputs.insert(inputs.begin(), "decode");
        return runTool(inputs);
    }
};

// Each case: the file, the bound, and the parts it must give; the parts,
// given last first, rebuild the file.
TEST_F(SplitPartsTest, PartsWithinTheBoundRebuildTheFileInAnyOrder) {
    // The one part of a small file, as large as a part can be: that size
    // as the bound still gives one part, a byte less gives two.
    writeFile("f.bin", randomBytes(2000, 9));
    ASSERT_EQ(split("1M", "f.bin").status, 0);
    const std::string onePart = std::to_string(fs::file_size("f.bin.001.trv"));
    const std::string oneLess = std::to_string(fs::file_size("f.bin.001.trv") - 1);

    struct Case {
        const char* name;
        std::size_t size;
        std::string bound;
        std::vector<std::string> extra;
        std::size_t parts;
    };
    const std::vector<Case> cases{
        {"exactly one part", 2000, onePart, {}, 1},
        {"a byte less: two parts", 2000, oneLess, {}, 2},
        {"a file of 0 bytes", 0, "4000", {}, 1},
        {"last part short", 300000, "100K", {}, 4},
        {"method 1.2 with a checksum", 20000, "4000", {"-m", "1.2", "--checksum"}, 7},
        {"width 1", 3000, "1000", {"-w", "1"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& entry : folderEntries(".")) fs::remove(entry);
        const std::string bytes = randomBytes(c.size, 4);
        writeFile("f.bin", bytes);
        const CliRun encoded = split(c.bound, "f.bin", c.extra);
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        std::vector<std::string> parts = partsOf("f.bin");
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(parts.front(), "f.bin.001.trv");
        const auto bound = static_cast<std::uintmax_t>(std::stoll(c.bound) * (c.bound.back() == 'K' ? 1024 : 1));
        for (const std::string& part : parts) {
            EXPECT_LE(fs::file_size(part), bound) << part;
            for (const std::string& line : crlfLines(readFile(part))) {
                if (line.starts_with("*** ") && !line.starts_with("*** INICIO") && !line.starts_with("*** FINAL")) {
                    EXPECT_LE(line.size(), 76u) << line;
                }
            }
        }

        fs::remove("f.bin");
        std::reverse(parts.begin(), parts.end());
        const CliRun decoded = decode(parts);
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(readFile("f.bin"), bytes);
        EXPECT_NE(decoded.err.find("wrote f.bin from"), std::string::npos) << decoded.err;
    }
}

// Any decoder of the format, or this one asked for one text, gives each
// part's slice; joined in order they are the file.
TEST_F(SplitPartsTest, EachPartAloneDecodesToASliceThatCatJoins) {
    const std::string bytes = randomBytes(10000, 5);
    writeFile("f.bin", bytes);
    ASSERT_EQ(split("3000", "f.bin").status, 0);
    std::string joined;
    for (const std::string& part : partsOf("f.bin")) {
        const CliRun run = decode({part}, {"--text", "1", "-c"});
        ASSERT_EQ(run.status, 0) << run.err;
        joined += run.data;
    }
    EXPECT_EQ(joined, bytes);
}

TEST_F(SplitPartsTest, AMissingPartIsNamedAndNothingIsWritten) {
    writeFile("x.pdf", randomBytes(300000, 6));
    ASSERT_EQ(split("100K", "x.pdf").status, 0);
    fs::remove("x.pdf");
    const CliRun strict = decode({"x.pdf.004.trv", "x.pdf.001.trv", "x.pdf.003.trv"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err,
              "tarvinel-cli: x.pdf: part 2 of 4, bytes 80,404\u2013160,807, is missing\n"
              "tarvinel-cli: x.pdf: nothing written; give every part, or --lenient\n");
    EXPECT_FALSE(fs::exists("x.pdf"));

    // One part alone: its siblings are the missing ones.
    const CliRun alone = decode({"x.pdf.003.trv"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find("part 1 of 4, bytes 0\u201380,403, is missing"), std::string::npos) << alone.err;
    EXPECT_NE(alone.err.find("part 4 of 4, bytes 241,212\u2013299,999, is missing"), std::string::npos) << alone.err;
    EXPECT_FALSE(fs::exists("x.pdf"));
}

TEST_F(SplitPartsTest, LenientWritesWhatIsPresentWithTheHoleAsZeros) {
    const std::string bytes = randomBytes(300000, 6);
    writeFile("x.pdf", bytes);
    ASSERT_EQ(split("100K", "x.pdf").status, 0);
    fs::remove("x.pdf");
    const CliRun run = decode({"x.pdf.003.trv", "x.pdf.001.trv", "x.pdf.004.trv"}, {"--lenient"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("part 2 of 4, bytes 80,404\u2013160,807, is missing: written as zeros"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("wrote x.pdf from 3 of 4 parts"), std::string::npos) << run.err;
    std::string expected = bytes;
    std::fill(expected.begin() + 80404, expected.begin() + 160808, '\0');
    EXPECT_EQ(readFile("x.pdf"), expected);
}

// Two files under one name, split in two folders: each part joins its own
// file, told apart by the id, never the other's.
TEST_F(SplitPartsTest, PartsOfTwoFilesWithOneNameAreToldApart) {
    fs::create_directory("a");
    fs::create_directory("b");
    const std::string a = randomBytes(9000, 1);
    writeFile("a/x.bin", a);
    writeFile("b/x.bin", randomBytes(9000, 2));
    ASSERT_EQ(split("4000", "a/x.bin").status, 0);
    ASSERT_EQ(split("4000", "b/x.bin").status, 0);
    fs::remove("a/x.bin");
    fs::remove("b/x.bin");
    // b's part 2 and a's parts but the last: neither file is whole.
    const CliRun run = decode({"b/x.bin.002.trv", "a/x.bin.003.trv", "a/x.bin.001.trv", "a/x.bin.002.trv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tarvinel-cli: x.bin: part 1 of 4, bytes 0\u20132,871, is missing\n"
              "tarvinel-cli: x.bin: part 3 of 4, bytes 5,744\u20138,615, is missing\n"
              "tarvinel-cli: x.bin: part 4 of 4, bytes 8,616\u20138,999, is missing\n"
              "tarvinel-cli: x.bin: nothing written; give every part, or --lenient\n"
              "tarvinel-cli: x.bin: part 4 of 4, bytes 8,616\u20138,999, is missing\n"
              "tarvinel-cli: x.bin: nothing written; give every part, or --lenient\n");
    fs::remove("b/x.bin.002.trv");
    const CliRun one = decode({"a/x.bin.003.trv", "a/x.bin.004.trv", "a/x.bin.001.trv", "a/x.bin.002.trv"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, "tarvinel-cli: wrote a/x.bin from 4 parts\n");
    EXPECT_EQ(readFile("a/x.bin"), a);
    EXPECT_FALSE(fs::exists("b/x.bin"));
}

TEST_F(SplitPartsTest, AnExistingPartRefusesTheWholeSet) {
    writeFile("f.bin", randomBytes(9000, 3));
    writeFile("f.bin.002.trv", "mine");
    const CliRun run = split("4000", "f.bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvinel-cli: f.bin.002.trv exists; use -f to replace it (no part was written)\n");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"f.bin", "f.bin.002.trv"}));
    EXPECT_EQ(readFile("f.bin.002.trv"), "mine");

    const CliRun forced = split("4000", "f.bin", {"-f"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(partsOf("f.bin").size(), 4u);
}

// Interrupted once the first parts are in place: they are taken away
// again, so that no part of an unfinished set is left behind.
TEST_F(SplitPartsTest, AnInterruptedSetLeavesNoPartBehind) {
    writeFile("f.bin", randomBytes(9000, 3));
    RunOptions options;
    options.interrupted = [] { return fs::exists("f.bin.002.trv"); };
    const CliRun run = runTool({"encode", "--split", "4000", "f.bin"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvinel-cli: Cancelled\n");
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"f.bin"});
}

TEST_F(SplitPartsTest, ABoundThatHoldsNoDataLineIsWrongUsage) {
    writeFile("f.bin", "data");
    const std::vector<std::vector<std::string>> commands{
        {"encode", "--split", "300", "f.bin"},           {"encode", "--split", "0", "f.bin"},
        {"encode", "--split", "12G", "f.bin"},           {"encode", "--split", "4K", "-c", "f.bin"},
        {"encode", "--split", "4K", "-o", "t", "f.bin"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(shown(command));
        const CliRun run = runTool(command);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(folderEntries("."), std::vector<std::string>{"f.bin"});
    }
    EXPECT_NE(runTool(commands[0]).err.find("a part of 300 bytes holds no data line; the least is"), std::string::npos);
}

TEST_F(SplitPartsTest, InfoTellsEachPartAndTheMissingOnes) {
    writeFile("x.pdf", randomBytes(300000, 6));
    ASSERT_EQ(split("100K", "x.pdf").status, 0);
    const CliRun run = runTool({"info", "x.pdf.004.trv", "x.pdf.002.trv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("part: 4 of 4, bytes 241,212\u2013299,999 of 300,000, id "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("part: 2 of 4, bytes 80,404\u2013160,807 of 300,000, id "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": 2 of 4 given\n"
                           "part 1 of 4, bytes 0\u201380,403, is missing\n"
                           "part 3 of 4, bytes 160,808\u2013241,211, is missing\n"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace tarvinel::cli::testing

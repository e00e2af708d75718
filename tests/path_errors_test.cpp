// Inputs and outputs that cannot be used: a missing folder, a folder, a
// read-only file or folder, a missing or unreadable input. Each run fails
// and changes nothing in the folder: tarvinel-cli gives the system's reason,
// the codec routines the window calls throw the classic code and message.
// Unreadable and unwritable cases run as the user nobody (root reads and
// writes anything).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

// The uid handed to the child for cases marked asNobody, so that mode bits apply to the run
// instead of being skipped as they are for root.
constexpr int kNobody = 65534;

enum class Run { Encode, Decode };

// One row per unusable path: how to prepare it, and the two expected failures, the reason
// tarvinel-cli prints and the code with message the codec routine throws.
struct PathCase {
    const char* name;
    Run run;
    const char* input;  // relative to the test folder
    const char* output;
    std::function<void(const TempFolder&)> prepare;
    bool asNobody;
    int code;
    const char* message;  // the codec's, shown by the window
    const char* reason;   // the system's, shown by tarvinel-cli
};

using test::PrintTo;

// The file a case's error line names, as the user wrote it.
std::string failingFile(const PathCase& c) {
    // Picks by the case's name, so a new case must keep the "_input_" naming:
    // "encode_input_missing" gives "nothing.bin", while "encode_output_onto_folder" gives "dir".
    return std::string{c.name}.find("_input_") != std::string::npos ? c.input : c.output;
}

void makeFolder(const std::string& path, mode_t mode) {
    // mkdir's mode is masked by the umask (0777 under umask 022 gives 0755), so the chmod that
    // follows sets the exact mode asked for.
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0);
    ::chmod(path.c_str(), mode);
}

// Every case starts from a data file, its encoded text and an old output.
void prepareCommon(const TempFolder& folder) {
    ::chmod(folder.path().c_str(), 0777);
    writeFile(folder / "data.bin", "some bytes to encode\n");
    // The encoded text is made by the same routine the codec test calls, so decode cases start
    // from a valid input.
    Codificar20(folder / "data.bin", folder / "data.trv", 4);
    ::chmod((folder / "data.trv").c_str(), 0644);
    // Mode 0666 keeps the old output writable even for nobody, so a failing run could overwrite
    // it, and the snapshot would show that.
    writeFile(folder / "old", "old output\n", 0666);
}

// For cases whose missing file or folder needs nothing made.
const auto kNothing = [](const TempFolder&) {};
const auto kFolderNamedDir = [](const TempFolder& f) { makeFolder(f / "dir", 0777); };
const auto kReadOnlyFile = [](const TempFolder& f) { writeFile(f / "ro", "read-only output\n", 0444); };
const auto kUnreadableInputs = [](const TempFolder& f) {
    ::chmod((f / "data.bin").c_str(), 0);
    ::chmod((f / "data.trv").c_str(), 0);
};
// The folder is made writable first so "old" can be written in it, then sealed to 0555; only a
// non-root child is kept from creating a file there, hence asNobody on these cases.
const auto kReadOnlyFolder = [](const TempFolder& f) {
    makeFolder(f / "sealed", 0777);
    writeFile(f / "sealed" + "/old", "old output\n", 0666);
    ::chmod((f / "sealed").c_str(), 0555);
};

// Codes follow the kind of failure: 2 for a missing file, 3 for a missing folder in the path, 5
// for a folder or denied access.
const PathCase kCases[] = {
    {"encode_output_in_missing_folder", Run::Encode, "data.bin", "missing/out.trv", kNothing, false, 3,
     "Invalid filename", "No such file or directory"},
    {"encode_output_onto_folder", Run::Encode, "data.bin", "dir", kFolderNamedDir, false, 5, "File access denied",
     "Is a directory"},
    {"encode_output_onto_read_only_file", Run::Encode, "data.bin", "ro", kReadOnlyFile, false, 5, "File access denied",
     "Permission denied"},
    {"encode_output_in_read_only_folder", Run::Encode, "data.bin", "sealed/old", kReadOnlyFolder, true, 5,
     "File access denied", "Permission denied"},
    {"encode_input_missing", Run::Encode, "nothing.bin", "old", kNothing, false, 2, "File not found",
     "No such file or directory"},
    {"encode_input_in_missing_folder", Run::Encode, "nowhere/data.bin", "old", kNothing, false, 3, "Invalid filename",
     "No such file or directory"},
    {"encode_input_is_folder", Run::Encode, "dir", "old", kFolderNamedDir, false, 5, "File access denied",
     "Is a directory"},
    {"encode_input_unreadable", Run::Encode, "data.bin", "old", kUnreadableInputs, true, 5, "File access denied",
     "Permission denied"},
    {"decode_output_in_missing_folder", Run::Decode, "data.trv", "missing/out", kNothing, false, 3, "Invalid filename",
     "No such file or directory"},
    {"decode_output_onto_folder", Run::Decode, "data.trv", "dir", kFolderNamedDir, false, 5, "File access denied",
     "Is a directory"},
    {"decode_output_onto_read_only_file", Run::Decode, "data.trv", "ro", kReadOnlyFile, false, 5, "File access denied",
     "Permission denied"},
    {"decode_output_in_read_only_folder", Run::Decode, "data.trv", "sealed/old", kReadOnlyFolder, true, 5,
     "File access denied", "Permission denied"},
    {"decode_input_missing", Run::Decode, "nothing.trv", "old", kNothing, false, 2, "File not found",
     "No such file or directory"},
    {"decode_input_in_missing_folder", Run::Decode, "nowhere/data.trv", "old", kNothing, false, 3, "Invalid filename",
     "No such file or directory"},
    {"decode_input_is_folder", Run::Decode, "dir", "old", kFolderNamedDir, false, 5, "File access denied",
     "Is a directory"},
    {"decode_input_unreadable", Run::Decode, "data.trv", "old", kUnreadableInputs, true, 5, "File access denied",
     "Permission denied"},
};

class PathErrorTest : public ::testing::TestWithParam<PathCase> {
protected:
    // The snapshot is taken after both preparations, so it holds every file the case made, and
    // anything the run adds, removes or alters shows as a difference.
    void SetUp() override {
        prepareCommon(folder);
        GetParam().prepare(folder);
        before = snapshot(folder.path());
    }

    // Case paths are relative, so the child runs in the test folder.
    ChildSetup childSetup() const {
        ChildSetup setup;
        setup.workingFolder = folder.path();
        if (GetParam().asNobody) setup.uid = kNobody;
        return setup;
    }

    TempFolder folder;
    Snapshot before;
};

TEST_P(PathErrorTest, CommandLineGivesItsMessageAndChangesNothing) {
    const PathCase& c = GetParam();
    // With -f an existing output may be replaced, so the run fails on the path under test, not by
    // refusing to overwrite "old".
    const std::vector<std::string> args{c.run == Run::Encode ? "encode" : "decode", "-f", "-o", c.output, c.input};

    const ChildResult r = runCli(args, childSetup());

    EXPECT_EQ(r.exitCode, 1) << r.err;
    // For encode_output_onto_folder this is "tarvinel-cli: dir: Is a directory\n".
    EXPECT_EQ(r.err, "tarvinel-cli: " + failingFile(c) + ": " + c.reason + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_P(PathErrorTest, CodecRoutineThrowsItsCodeAndChangesNothing) {
    const PathCase& c = GetParam();
    // The child prints the thrown code and message to stderr and returns 0; it returns 1 when the
    // routine returns without throwing.
    const ChildResult r = runForked(
        [&] {
            try {
                if (c.run == Run::Encode)
                    Codificar20(c.input, c.output, 4);
                else
                    Decodificar20(c.input, c.output, 4, 21);
            } catch (const EInOutError& e) {
                std::fprintf(stderr, "%d %s", static_cast<int>(e.code()), e.what());
                return 0;
            }
            return 1;
        },
        childSetup());

    EXPECT_EQ(r.exitCode, 0) << "no I/O error: " << r.err;
    // No newline follows, as the child's format has none: a missing input gives "2 File not
    // found".
    EXPECT_EQ(r.err, std::to_string(c.code) + " " + c.message);
    EXPECT_EQ(snapshot(folder.path()), before);
}

// Each instance takes its case's name through byName.
INSTANTIATE_TEST_SUITE_P(Paths, PathErrorTest, ::testing::ValuesIn(kCases), test::byName);

}  // namespace
}  // namespace tarvinel::test

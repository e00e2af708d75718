// Inputs that can be read only once: a named pipe (what `<(cmd)` gives) is
// copied before the codec reads it, so every command sees the whole text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

// Writes `bytes` into the pipe at `path` once a reader opens it. The bytes
// fit in the pipe's buffer, so the writer never waits for the reader.
class PipeWriter {
public:
    PipeWriter(const std::string& path, std::string bytes)
        : path_(path), thread_([path, bytes = std::move(bytes)] {
              const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd < 0) return;
              const ssize_t written = ::write(fd, bytes.data(), bytes.size());
              static_cast<void>(written);
              ::close(fd);
          }) {}
    // A run that failed before opening the pipe leaves the writer waiting:
    // opening the reading end releases it.
    ~PipeWriter() {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_.join();
        if (fd >= 0) ::close(fd);
    }

private:
    std::string path_;
    std::thread thread_;
};

class NamedPipeInput : public CliTest {
protected:
    const std::string original_ = randomBytes(4000, 11);

    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    }
};

TEST_F(NamedPipeInput, DecodeAndInfoReadTheWholeText) {
    for (const std::string method : {"2.0", "1.2"}) {
        SCOPED_TRACE(method);
        encodeOk("data.bin", original_, {"-m", method}, "data.trv");
        const std::string text = readFile("data.trv");
        {
            PipeWriter writer("pipe", text);
            const CliRun run = runTool({"decode", "-f", "-o", "back.bin", "pipe"});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        EXPECT_EQ(readFile("back.bin"), original_);
        {
            PipeWriter writer("pipe", text);
            const CliRun run = runTool({"info", "pipe"});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find("status: ok"), std::string::npos) << run.out;
        }
    }
}

TEST_F(NamedPipeInput, EncodeNeedsANameForThePipe) {
    // The name of a pipe (`<(cmd)` gives "/dev/fd/63") says nothing of its bytes.
    const CliRun refused = runTool({"encode", "-o", "out.trv", "pipe"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("tarvinel-cli: encoding standard input, a pipe or a device needs --name", 0), 0u)
        << refused.err;
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"pipe"});
    {
        PipeWriter writer("pipe", original_);
        const CliRun run = runTool({"encode", "--name", "report.pdf", "-o", "out.trv", "pipe"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(readFile("out.trv").rfind("*** INICIO *** report.pdf *** 4000 Bytes ***", 0), 0u);
    ASSERT_EQ(runTool({"decode", "-o", "back.bin", "out.trv"}).status, 0);
    EXPECT_EQ(readFile("back.bin"), original_);
}

TEST_F(NamedPipeInput, ATextWithoutEnvelopeIsStillRefused) {
    PipeWriter writer("pipe", "just some mail\r\n");
    const CliRun run = runTool({"decode", "-o", "back.bin", "pipe"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvinel-cli: pipe: No envelope found\n");
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"pipe"});
}

// What is copied before it is read stops at a limit (the longest text an
// encoder writes), so a stranger's endless stream cannot fill the disk.
TEST_F(CliTest, StandardInputLongerThanTheSpoolLimitIsRefused) {
    // A text is bounded by what an encoder writes; an input to encode by
    // what the format holds.
    const std::string textLimit = "tarvinel-cli: standard input: longer than any Tarvinel text can be (1000 bytes)\n";
    const std::string formatLimit =
        "tarvinel-cli: standard input: more than 1,000 bytes: the format holds at most 1,000 bytes\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands{
        {{"decode", "-o", "out.bin", "-"}, textLimit},
        {{"info", "-"}, textLimit},
        {{"encode", "--name", "x", "-o", "out.trv", "-"}, formatLimit}};
    for (const auto& [command, message] : commands) {
        SCOPED_TRACE(command.front());
        RunOptions options;
        options.spoolLimit = 1000;
        options.standardInput = std::string(1001, 'x');
        const CliRun over = runTool(command, options);
        EXPECT_EQ(over.status, 1);
        EXPECT_EQ(over.err, message);
        EXPECT_TRUE(folderEntries(".").empty());

        options.standardInput.pop_back();
        const CliRun atLimit = runTool(command, options);
        EXPECT_EQ(atLimit.err.find("longer than"), std::string::npos) << atLimit.err;
    }
}

// A device never ends (/dev/zero) or acts when opened (a tape rewinds).
TEST_F(CliTest, DevicesAreRefusedAsInput) {
    const std::vector<std::vector<std::string>> commands{{"decode", "-o", "out.bin", "/dev/zero"},
                                                         {"info", "/dev/zero"},
                                                         {"encode", "--name", "z", "-o", "out.trv", "/dev/zero"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        const CliRun run = runTool(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("tarvinel-cli: /dev/zero: ", 0), 0u) << run.err;
        EXPECT_TRUE(folderEntries(".").empty());
    }
}

}  // namespace
}  // namespace tarvinel::cli::testing

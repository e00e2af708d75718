#include "cli_test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "run_cli.hpp"

namespace tarvinel::cli::testing {

namespace fs = std::filesystem;

namespace {

std::string readDescriptor(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

CliRun runTool(const std::vector<std::string>& arguments, const RunOptions& options) {
    std::istringstream in(options.standardInput);
    std::ostringstream out;
    std::ostringstream err;
    std::FILE* data = std::tmpfile();
    if (data == nullptr) throw std::runtime_error("tmpfile failed");
    const int dataFd = options.dataFd >= 0 ? options.dataFd : ::fileno(data);
    std::ostream& text = options.out != nullptr ? *options.out : out;
    Console console{in, text, err, dataFd, options.errIsTerminal, options.progressMinBytes,
                    options.interrupted};
    console.spoolLimit = options.spoolLimit;

    std::vector<const char*> argv{"tarvinel-cli"};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    CliRun run;
    run.status = runCli(static_cast<int>(argv.size() - 1), argv.data(), console);
    run.out = out.str();
    run.err = err.str();
    run.data = readDescriptor(::fileno(data));
    std::fclose(data);
    return run;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string sampleBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (auto& value : bytes) value = static_cast<char>(byte(generator));
    return bytes;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void CliTest::SetUp() {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tarvinel-cli-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
}

void CliTest::TearDown() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
}

void CliTest::encodeOk(const std::string& input, const std::string& bytes,
                       const std::vector<std::string>& extra, const std::string& output) {
    writeFile(input, bytes);
    std::vector<std::string> arguments{"encode"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(input);
    arguments.push_back(output);
    const CliRun run = runTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace tarvinel::cli::testing

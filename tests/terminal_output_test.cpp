// Decoded bytes are never written to a terminal unless -f says so, as gzip
// refuses to write compressed data to one: the program runs with a
// pseudo-terminal as its standard output, as in an interactive shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

TEST(TerminalOutputTest, DecodedDataReachesATerminalOnlyWithForce) {
    TempFolder folder;
    // Bytes that a terminal would take as commands, were they shown.
    const std::string original = "\x1b]0;owned\x07\x1b[2J" + randomBytes(2000, 17);
    writeFile(folder / "data.bin", original);
    encodeFile(folder / "data.bin", Destination::file(folder / "data.trv"), EncodeOptions{});
    ChildSetup terminal;
    terminal.workingFolder = folder.path();
    terminal.terminalOutput = true;

    const ChildResult refused = runCli({"decode", "-c", "data.trv"}, terminal);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "tarvinel-cli: decoded data is not written to a terminal; redirect it, use -o FILE, or -f to force "
              "it\n");
    EXPECT_EQ(refused.out, "");

    const ChildResult forced = runCli({"decode", "-c", "-f", "data.trv"}, terminal);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.out.find("\x1b]0;owned"), std::string::npos) << "the bytes went out as asked";

    // A text is printable: it goes to the terminal without ado.
    const ChildResult text = runCli({"encode", "-c", "data.bin"}, terminal);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.rfind("*** INICIO *** data.bin", 0), 0u);
    EXPECT_EQ(listFolder(folder.path()), (std::vector<std::string>{"data.bin", "data.trv"}));
}

}  // namespace
}  // namespace tarvinel::test

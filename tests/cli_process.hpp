// The tarvinel-cli built with these tests, run as a child process.
#pragma once

#include <string>
#include <vector>

#include "child_process.hpp"

namespace tarvinel::test {

inline const std::string& cliPath() {
    static const std::string path = TARVINEL_CLI_PATH;
    return path;
}

// Runs tarvinel-cli with `args` and waits for it.
inline ChildResult runCli(const std::vector<std::string>& args, const ChildSetup& setup = {}) {
    return runProgram(cliPath(), args, setup);
}

// A tarvinel-cli run that the test may kill while it works.
class RunningCli : public RunningProgram {
public:
    explicit RunningCli(const std::vector<std::string>& args, const ChildSetup& setup = {})
        : RunningProgram(cliPath(), args, setup) {}
};

}  // namespace tarvinel::test

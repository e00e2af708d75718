/*
 * Runs kMakeMails under kPython with the kind, the mail's path and the texts as arguments; a
 * nonzero exit throws with the script's standard error.
 */
#include "mail_files.hpp"

#include <stdexcept>

#include "child_process.hpp"
#include "mail_maker.hpp"

namespace tarvinel::test {

void makeMail(const std::string& kind, const std::string& mail, const std::vector<std::string>& texts) {
    std::vector<std::string> arguments{kMakeMails, kind, mail};
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    const ChildResult made = runProgram(kPython, arguments);
    if (made.exitCode != 0) throw std::runtime_error("make_mails.py " + kind + " failed: " + made.err);
}

}  // namespace tarvinel::test

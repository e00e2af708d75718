// Real mails for tests, written by Python's email package (make_mails.py
// beside this file, which lists the kinds): the transfer encodings a mail
// program chooses, not ones a test wrote by hand.
#pragma once

#include <string>
#include <vector>

namespace tarvinel::test {

// Writes to `mail` a mail of `kind` holding the .trv texts at `texts`;
// throws std::runtime_error with the script's words when it fails.
void makeMail(const std::string& kind, const std::string& mail, const std::vector<std::string>& texts);

}  // namespace tarvinel::test

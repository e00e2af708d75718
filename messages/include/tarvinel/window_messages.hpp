// The window's own words when GO! starts no run or a run ends, as UTF-8:
// each names the box the user has to fill or the file concerned.
#pragma once

#include <string>
#include <string_view>

namespace tarvinel::messages {

// The output box names an existing folder: a run would only be refused there.
std::string outputIsFolderMessage(std::string_view folder);

}  // namespace tarvinel::messages

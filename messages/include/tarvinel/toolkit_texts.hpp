// Spanish for the few texts of the window's toolkit whose own Spanish
// catalogue lacks them (the type column of a file dialog names a folder
// "Folder"), as UTF-8.
#pragma once

#include <string_view>

namespace tarvinel::messages {

// The Spanish for source in the toolkit's context (a class name such as
// "QAbstractFileIconProvider"), or an empty text when this table has none.
std::string_view spanishToolkitText(std::string_view context, std::string_view source);

}  // namespace tarvinel::messages

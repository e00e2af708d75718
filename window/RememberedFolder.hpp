#pragma once

#include <QString>

namespace tarvinel::window {

// The folder the file dialogs start in when their name names none: the one
// used last, kept across restarts in the user's settings, or the user's home
// folder when none was used yet or it is gone. Never the program's own
// folder: an installed program lives in /usr/bin.
QString rememberedFolder();

// Remembers the folder of path, a file just chosen in a dialog.
void rememberFolderOf(const QString& path);

}  // namespace tarvinel::window

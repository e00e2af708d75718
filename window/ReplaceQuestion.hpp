#pragma once

#include <QString>

#include <optional>

namespace tarvinel::window {

// The question "GO!" asks before a run would write over something: nullopt
// when nothing is at output (or only a folder, which the run itself
// reports), otherwise the question naming the output as the user wrote it.
// When output is the input itself (same device and inode, whatever the
// names), the question says so.
std::optional<QString> replaceQuestion(const QString& input, const QString& output);

}  // namespace tarvinel::window

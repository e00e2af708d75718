#pragma once

#include <QString>

namespace tarvinel::window {

// What a name in the input box stands for, found without opening it: opening
// a FIFO for reading waits for a writer, so the window must never try.
enum class InputKind {
    Missing,  // nothing there, a folder, or the empty text
    Regular,  // a regular file, or a link to one
    Special,  // a FIFO, a device or a socket: never read by the window
};

InputKind inputKindOf(const QString& path);

// The message for an input the window will not read, naming it.
QString specialInputMessage(const QString& path);

}  // namespace tarvinel::window

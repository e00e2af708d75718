#pragma once

#include <tarvinel/codec.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace tarvinel::window {

// What a name in the input box stands for, found without opening it: opening
// a FIFO for reading waits for a writer, so the window must never try.
enum class InputKind {
    Missing,  // nothing there, a folder, or the empty text
    Regular,  // a regular file, or a link to one
    Special,  // a FIFO, a device or a socket: never read by the window
};

InputKind inputKindOf(const std::string& path);

// path names an existing folder, or a link to one.
bool namesAFolder(const std::string& path);

// The message for an input the window will not read, naming it (UTF-8).
std::string specialInputMessage(std::string_view path);

// Opens the input of a run or of a header reading, once: every read then goes
// through the one descriptor, so the file found regular is the file read,
// even if its name is pointed at a FIFO or a device meanwhile. Never waits
// for a pipe's writer and never opens a device. Throws the codec's Error
// NotRegularFile, naming path, for anything but a regular file, and the
// codec's errors otherwise.
std::unique_ptr<OpenedInput> openRegularInput(const std::string& path);

}  // namespace tarvinel::window

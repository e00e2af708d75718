#pragma once

#include <tarvinel/codec.hpp>

#include <memory>
#include <stdexcept>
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

// The message for an input the window will not read, naming it (UTF-8).
std::string specialInputMessage(std::string_view path);

// The input was found to be no regular file when it was opened.
class NotARegularFile : public std::runtime_error {
public:
    explicit NotARegularFile(std::string path);
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// Opens the input of a run or of a header reading, once: every read then goes
// through the one descriptor, so the file found regular is the file read,
// even if its name is pointed at a FIFO or a device meanwhile. Never waits
// for a pipe's writer and never opens a device. Throws NotARegularFile for
// anything but a regular file, the codec's errors otherwise.
std::unique_ptr<OpenedInput> openRegularInput(const std::string& path);

}  // namespace tarvinel::window

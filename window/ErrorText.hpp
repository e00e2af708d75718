#pragma once

#include <tarvinel/codec.hpp>

#include <QString>

#include <exception>

namespace tarvinel::window {

// The text the window shows for an error: the words of the shared message
// table (tarvinel/spanish_messages.hpp) for the codec's code, fields and
// system error. A failed file operation is told in Spanish, naming the file
// and the system's reason, before its classic words ("File not found"); the
// faults of a text (no
// envelope, what the strict decoder found, a checksum that fails, another
// method or width than the header's), an output the run would not write
// into and a kernel path the environment forces and this processor cannot
// run are told in Spanish, naming file: the text concerned, as the input
// box names it, unless the error names a file of its own.
QString errorText(const Error& error, const QString& file = {});
// Any other error: its own words.
QString errorText(const std::exception& error, const QString& file = {});

}  // namespace tarvinel::window

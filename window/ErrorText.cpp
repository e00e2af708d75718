#include "ErrorText.hpp"

#include "PathText.hpp"

#include <tarvinel/spanish_messages.hpp>

namespace tarvinel::window {

namespace {

// The name a message gives the file concerned. An input found to be no
// regular file is named as the user typed it; any other error that names a
// file of its own names that one.
QString nameFor(const Error& error, const QString& file) {
    const bool preferFile = error.code() == ErrorCode::NotRegularFile;
    if (error.path().empty() || (preferFile && !file.isEmpty())) return file;
    return fromPath(error.path());
}

}  // namespace

QString errorText(const Error& error, const QString& file) {
    const std::string named = nameFor(error, file).toStdString();
    return QString::fromStdString(messages::spanishMessage(error.code(), error.fields(), named, error.systemError()));
}

QString errorText(const std::exception& error, const QString&) { return fromEnvelopeText(error.what()); }

}  // namespace tarvinel::window

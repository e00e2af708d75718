#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tarvinel::window {

// The codec takes paths as the bytes the file system uses; the window shows
// them as text. These convert between the two the way Qt's file classes do.
std::string toPath(const QString& text);
QString fromPath(std::string_view path);

// Text read out of an envelope: UTF-8 when it is valid UTF-8, otherwise one
// character per byte, so that no byte is lost or turned into a question mark.
QString fromEnvelopeText(std::string_view bytes);

}  // namespace tarvinel::window

/*
 * Sorts a path by stat alone, never opening it, and words the refusal the window shows for an
 * input that is not a regular file.
 */
#include "InputKind.hpp"

#include "PathText.hpp"

#include <sys/stat.h>

namespace tarvinel::window {

InputKind inputKindOf(const QString& path)
{
    struct stat status {};
    // stat follows links, so a link to a regular file counts as Regular; an empty path, a failed
    // stat or a folder all read as Missing.
    if (path.isEmpty() || ::stat(toPath(path).c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return InputKind::Missing;
    return S_ISREG(status.st_mode) ? InputKind::Regular : InputKind::Special;
}

QString specialInputMessage(const QString& path)
{
    return QStringLiteral(u"«%1» no es un archivo normal (es una tubería, un dispositivo o un socket): "
                          u"Tarvinel solo lee archivos normales")
        .arg(path);
}

}  // namespace tarvinel::window

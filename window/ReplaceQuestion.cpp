#include "ReplaceQuestion.hpp"

#include "PathText.hpp"

#include <sys/stat.h>

namespace tarvinel::window {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// Decides whether a run's output would replace an existing entry, and words the question, saying
// so when output and input are one file.
std::optional<QString> replaceQuestion(const QString& input, const QString& output) {
    // lstat: a link at the output is itself what would be replaced, even a
    // dangling one.
    struct stat outputStatus {};
    // A failed lstat, because nothing is at the output, or a folder there means no question.
    if (::lstat(toPath(output).c_str(), &outputStatus) != 0 || S_ISDIR(outputStatus.st_mode)) return std::nullopt;
    struct stat inputStatus {};
    struct stat outputTarget {};
    // stat follows links, so a link or a second hard link to the input counts as the input. When
    // either stat fails, for example at a dangling link, the plain question is asked.
    if (::stat(toPath(input).c_str(), &inputStatus) == 0 && ::stat(toPath(output).c_str(), &outputTarget) == 0 &&
        sameFile(inputStatus, outputTarget)) {
        return QStringLiteral(
                   u"El archivo de salida «%1» es el mismo archivo de entrada: "
                   u"el resultado lo reemplazaría. ¿Desea reemplazarlo?")
            .arg(output);
    }
    return QStringLiteral(u"El archivo «%1» ya existe. ¿Desea reemplazarlo?").arg(output);
}

}  // namespace tarvinel::window

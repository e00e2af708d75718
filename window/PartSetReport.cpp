/*
 * Reports the decode of one part of a split file. The report is a status line and, when there is
 * anything to list, a message box. afterDecode wraps the step that follows a decode: the run fills
 * the shared optional. When that optional holds an outcome, told() reports it; otherwise the given
 * step runs, or nothing does.
 */
#include "PartSetReport.hpp"

#include "Dialogs.hpp"
#include "ErrorText.hpp"
#include "PathText.hpp"

#include <tarvinel/window_messages.hpp>

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

namespace tarvinel::window {

namespace {

// Damaged part lines are told as any fault of a text is, naming the file.
std::string whyDamaged(const UnusedPartFile& file) {
    // Without a stored error the file was left unused for no fault, and its reason is empty.
    if (!file.error) return {};
    try {
        std::rethrow_exception(file.error);
    } catch (const Error& error) {
        // Both branches word the error as errorText does, naming the file the error came from.
        return errorText(error, fromPath(file.name)).toStdString();
    } catch (const std::exception& error) {
        return errorText(error, fromPath(file.name)).toStdString();
    }
}

// The input's folder as a person names it: without the separator that ends
// it, "." for the current one.
QString shownFolderOf(const std::string& input) {
    std::string folder = folderPart(input);
    // A trailing separator is dropped unless it is the whole folder: "dir/sub/" becomes "dir/sub",
    // while "/" stays as it is. An empty folder is shown as ".".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return fromPath(folder.empty() ? "." : folder);
}

QStringList unusedLines(const PartSetOutcome& outcome) {
    QStringList lines;
    for (const UnusedPartFile& file : outcome.unused)
        lines << QString::fromStdString(messages::unusedPartFileMessage(file, whyDamaged(file)));
    return lines;
}

}  // namespace

FormRun::Then PartSetReport::afterDecode(const CodecRun& run,
                                         std::shared_ptr<const std::optional<PartSetOutcome>> partSet,
                                         FormRun::Then otherwise) {
    return [this, run, partSet, otherwise = std::move(otherwise)]() -> std::optional<QString> {
        if (*partSet) return told(run, **partSet);
        return otherwise ? otherwise() : std::nullopt;
    };
}

QString PartSetReport::told(const CodecRun& run, const PartSetOutcome& outcome) const {
    // Only the output's file name is named; its folder is left out of the texts.
    const std::string file = toPath(QFileInfo(fromPath(run.output)).fileName());
    QStringList lines;
    std::string status;
    // Missing parts replace the done status. Unused files are listed in either case.
    if (outcome.missingCount > 0) {
        lines << QString::fromStdString(messages::partsMissingMessage(file, shownFolderOf(run.input).toStdString(),
                                                                      outcome.missing, outcome.missingCount));
        status = messages::partsMissingStatus(file, outcome.missingCount, outcome.count);
    } else {
        status = messages::partSetDoneStatus(file, outcome.count, outcome.bytesWritten);
    }
    lines << unusedLines(outcome);
    // Shown once the run's end is, not from within it.
    if (!lines.isEmpty())
        QTimer::singleShot(0, owner_, [this, lines] { dialogs_.showMessage(owner_, lines.join(u'\n')); });
    return QString::fromStdString(status);
}

}  // namespace tarvinel::window

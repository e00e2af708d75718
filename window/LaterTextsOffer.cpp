/*
 * Offers to decode the texts that follow the first in a decoded input, and reports how that went.
 * afterDecode returns the step that comes after the decode; that step posts offer() to the event
 * loop. offer() asks the user and, on yes, starts a second run through the shared FormRun. told()
 * turns that run's outcomes into a status line and a message box. The outcomes vector is shared by
 * pointer between the second run's job, which fills it, and the step that reads it.
 */
#include "LaterTextsOffer.hpp"

#include "Dialogs.hpp"
#include "ErrorText.hpp"
#include "PathText.hpp"

#include <tarvinel/window_messages.hpp>

#include <QStringList>
#include <QTimer>

namespace tarvinel::window {

namespace {

std::string placeOf(const LaterTextOutcome& outcome) {
    // A text inside a saved mail is placed by its mail position, any other by its line.
    return outcome.mailPlace ? messages::mailTextPlace(*outcome.mailPlace) : messages::textLinePlace(outcome.line);
}

// One line for each later text that was not written, in the input's order.
QStringList notWritten(const std::vector<LaterTextOutcome>& outcomes) {
    QStringList lines;
    for (const LaterTextOutcome& outcome : outcomes) {
        const std::string place = placeOf(outcome);
        std::string line;
        switch (outcome.kind) {
            // A written text adds no line: continue skips the append below.
            case LaterTextOutcome::Kind::Written: continue;
            case LaterTextOutcome::Kind::Repeat: line = messages::laterTextRepeatMessage(place, outcome.name); break;
            case LaterTextOutcome::Kind::NameTaken:
                line = messages::laterTextNameTakenMessage(place, outcome.name);
                break;
            // The stored exception is rethrown only to reach its Error and word it the way
            // errorText words any fault.
            case LaterTextOutcome::Kind::Failed: try { std::rethrow_exception(outcome.error);
                } catch (const Error& error) {
                    line = messages::laterTextFailedMessage(place, errorText(error).toStdString());
                }
                break;
        }
        lines << QString::fromStdString(line);
    }
    return lines;
}

}  // namespace

FormRun::Then LaterTextsOffer::afterDecode(const CodecRun& run, std::shared_ptr<const LaterTexts> later) {
    // run and the shared later are captured by value, so both stay alive after the decode that
    // fills later has ended.
    return [this, run, later]() -> std::optional<QString> {
        // Asked once the run's end is shown, not from within it.
        if (!later->positions.empty())
            QTimer::singleShot(0, owner_, [this, run, texts = *later] { offer(run, texts); });
        return std::nullopt;
    };
}

void LaterTextsOffer::offer(const CodecRun& run, const LaterTexts& later) {
    const std::string folder = folderPart(run.output);
    const std::string question = messages::laterTextsQuestion(fromPath(run.input).toStdString(),
                                                              static_cast<std::int64_t>(later.positions.size()) + 1,
                                                              fromPath(folder).toStdString());
    if (!dialogs_.askYesNo(owner_, QString::fromStdString(question))) return;
    auto outcomes = std::make_shared<std::vector<LaterTextOutcome>>();
    run_.start(
        [run, later, outcomes](ProgressSink& progress) -> std::int64_t {
            *outcomes = decodeLaterTexts(run, later, progress);
            return -1;
        },
        fromPath(run.input), fromPath(folder),
        [this, outcomes]() -> std::optional<QString> { return told(*outcomes); });
}

// Written names are collected in input order. For example, three outcomes with two written and one
// repeat give a status with the two names and a count of 1, and a box with one line.
QString LaterTextsOffer::told(const std::vector<LaterTextOutcome>& outcomes) const {
    std::vector<std::string> written;
    for (const LaterTextOutcome& outcome : outcomes)
        if (outcome.kind == LaterTextOutcome::Kind::Written) written.push_back(outcome.name);
    const QStringList lines = notWritten(outcomes);
    if (!lines.isEmpty()) {
        // Posted to the event loop rather than shown here, so the box comes after the run's end is
        // shown.
        QTimer::singleShot(0, owner_, [this, lines] { dialogs_.showMessage(owner_, lines.join(u'\n')); });
    }
    return QString::fromStdString(messages::laterTextsDoneStatus(written, lines.size()));
}

}  // namespace tarvinel::window

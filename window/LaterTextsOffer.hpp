#pragma once

#include "CodecRun.hpp"
#include "FormRun.hpp"
#include "LaterTexts.hpp"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tarvinel::window {

class Dialogs;

// A decoded input that held more texts than the one decoded (a saved mail,
// a thread of replies): once the first is written, the user is told how
// many there are and asked whether to decode the others into the same
// folder; each then goes to the name its header gives, beside the first,
// replacing nothing, and what was not written is told.
class LaterTextsOffer {
public:
    LaterTextsOffer(QWidget* owner, Dialogs& dialogs, FormRun& run) : owner_(owner), dialogs_(dialogs), run_(run) {}

    // What follows the decode of run: `later` is filled by the run (see
    // executeRun) with where the texts after the first start.
    FormRun::Then afterDecode(const CodecRun& run, std::shared_ptr<const LaterTexts> later);

private:
    void offer(const CodecRun& run, const LaterTexts& later);
    QString told(const std::vector<LaterTextOutcome>& outcomes) const;

    QPointer<QWidget> owner_;
    Dialogs& dialogs_;
    FormRun& run_;
};

}  // namespace tarvinel::window

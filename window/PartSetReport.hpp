#pragma once

#include "CodecRun.hpp"
#include "FormRun.hpp"
#include "PartSet.hpp"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace tarvinel::window {

class Dialogs;

// Tells what came of a part of a split file given alone: the status line
// names the file its parts made, or that parts are missing; a message box
// names each missing part by number and byte range, and each file under a
// part's name that was not used, and why.
class PartSetReport {
public:
    PartSetReport(QWidget* owner, Dialogs& dialogs) : owner_(owner), dialogs_(dialogs) {}

    // What follows the decode of run: `partSet` is filled by the run (see
    // executeRun) when its input was a part; otherwise `otherwise` follows.
    FormRun::Then afterDecode(const CodecRun& run, std::shared_ptr<const std::optional<PartSetOutcome>> partSet,
                              FormRun::Then otherwise);

private:
    QString told(const CodecRun& run, const PartSetOutcome& outcome) const;

    QPointer<QWidget> owner_;
    Dialogs& dialogs_;
};

}  // namespace tarvinel::window

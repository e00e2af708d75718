/*
 * Ties a RunWorker to a form's controls for one run at a time. start hands the job to the worker,
 * then holds the controls. The worker's signals drive the gauge, and its ended signal restores the
 * button, the controls and the focus, runs the Then callback and fills the status line. cancel and
 * the Escape shortcut act only while holding_ is set.
 */
#include "FormRun.hpp"

#include "ErrorText.hpp"
#include "GaugeWidget.hpp"
#include "Mnemonic.hpp"
#include "StatusLine.hpp"

#include <tarvinel/run_status.hpp>

#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QStyleHints>
#include <QWidget>

#include <exception>
#include <utility>

namespace tarvinel::window {

FormRun::FormRun(Controls controls, std::function<void(const QString&)> showError, QObject* parent)
    : QObject(parent),
      worker_(new RunWorker(this)),
      controls_(std::move(controls)),
      showError_(std::move(showError)),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), controls_.goButton->window())) {
    // Escape stays off until hold turns it on for a run.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &FormRun::cancel);
    connect(worker_, &RunWorker::maxValueReported, this, [this](qint32 maxValue) {
        try {
            // A maximum the gauge refuses is shown as an error rather than thrown out of the slot.
            controls_.gauge->setMaxValue(maxValue);
        } catch (const std::exception& error) {
            showError_(errorText(error));
        }
    });
    connect(worker_, &RunWorker::progressReported, this,
            [this](qint32 progress) { controls_.gauge->setProgress(progress); });
    // A finished run leaves the gauge empty.
    connect(worker_, &RunWorker::runFinishedReported, this, [this] { controls_.gauge->setProgress(0); });
    connect(worker_, &RunWorker::ended, this, &FormRun::ended);
}

void FormRun::start(Job job, const QString& subject, const QString& output, Then then) {
    // Stays -1 unless the job returns a value; the job's thread writes it and ended reads it
    // through written_ after the run is over.
    auto written = std::make_shared<std::int64_t>(-1);
    // The run's end arrives queued, after this returns: the controls are
    // held before it can come back, and stay as they are when no run could
    // start.
    worker_->start([job = std::move(job), written](ProgressSink& progress) { *written = job(progress); }, subject);
    // These are set only after worker_->start returns, so a start that throws leaves the previous
    // run's state in place.
    written_ = std::move(written);
    output_ = output;
    then_ = std::move(then);
    sinceStart_.start();
    controls_.status->clear();
    showRunning(true);
    hold();
}

void FormRun::goPressedDuringRun() {
    // A press within the double-click interval of the start is ignored: with an interval of 400
    // ms, a press at 250 ms does nothing.
    if (sinceStart_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) return;
    cancel();
}

void FormRun::cancel() {
    // Outside a run there is nothing to cancel, so Escape or a stray call does nothing.
    if (holding_) worker_->requestCancel();
}

// The focus goes to the one control left enabled before the others are
// disabled: a disabled control never holds it, and Qt is given no reason to
// move it elsewhere.
void FormRun::hold() {
    QWidget* window = controls_.goButton->window();
    focusBefore_ = window->focusWidget();
    controls_.goButton->setFocus();
    disabledByRun_.clear();
    for (QWidget* control : controls_.held) {
        // A control disabled on its own is left alone and kept off the list, so release does not
        // enable it.
        if (control->testAttribute(Qt::WA_ForceDisabled)) continue;
        control->setEnabled(false);
        disabledByRun_.append(control);
    }
    escape_->setEnabled(true);
    holding_ = true;
}

void FormRun::release() {
    holding_ = false;
    escape_->setEnabled(false);
    // QPointer turns a control destroyed during the run into null, and that control is skipped.
    for (const QPointer<QWidget>& control : std::as_const(disabledByRun_)) {
        if (control != nullptr) control->setEnabled(true);
    }
    disabledByRun_.clear();
    // The focus goes back only to a widget that still exists and is enabled; otherwise it stays on
    // the button.
    if (focusBefore_ != nullptr && focusBefore_->isEnabled()) focusBefore_->setFocus();
}

// A screen reader reads the button by its name, which follows its text.
void FormRun::showRunning(bool running) {
    QPushButton* button = controls_.goButton;
    if (running) {
        // The text and name are saved before the cancel text replaces them, so the restore brings
        // back exactly what was there.
        goText_ = button->text();
        goName_ = button->accessibleName();
        button->setText(controls_.cancelText);
        button->setAccessibleName(withoutMnemonic(controls_.cancelText));
    } else {
        button->setText(goText_);
        button->setAccessibleName(goName_);
    }
}

void FormRun::ended(RunWorker::Outcome outcome, const QString& message) {
    if (outcome != RunWorker::Outcome::Finished) controls_.gauge->setProgress(0);
    showRunning(false);
    release();
    // then_ is cleared before the call, so the callback runs at most once and is not left over for
    // the next run.
    const Then then = std::exchange(then_, {});
    std::optional<QString> status;
    // Only a finished run calls Then; the text it returns replaces the one from endStatus.
    if (outcome == RunWorker::Outcome::Finished && then) status = then();
    controls_.status->tell(status.value_or(endStatus(outcome, message)));
    // The error box comes after the controls and the status line are restored.
    if (outcome == RunWorker::Outcome::Failed) showError_(message);
}

QString FormRun::endStatus(RunWorker::Outcome outcome, const QString& message) const {
    const std::string output = output_.toStdString();
    switch (outcome) {
        case RunWorker::Outcome::Finished:
            // With no run started, written_ is null and the size is given as -1.
            return QString::fromStdString(messages::runDoneStatus(output, written_ ? *written_ : -1));
        case RunWorker::Outcome::Cancelled: return QString::fromStdString(messages::runCancelledStatus(output));
        case RunWorker::Outcome::Failed: break;
    }
    return QString::fromStdString(messages::runFailedStatus(message.toStdString()));
}

}  // namespace tarvinel::window

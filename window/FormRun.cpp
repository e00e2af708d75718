#include "FormRun.hpp"

#include "ErrorText.hpp"
#include "GaugeWidget.hpp"

#include <QWidget>

#include <exception>
#include <utility>

namespace tarvinel::window {

FormRun::FormRun(GaugeWidget* gauge, QList<QWidget*> held, std::function<void(const QString&)> showError,
                 QObject* parent)
    : QObject(parent),
      worker_(new RunWorker(this)),
      gauge_(gauge),
      held_(std::move(held)),
      showError_(std::move(showError)) {
    connect(worker_, &RunWorker::maxValueReported, this, [this](qint32 maxValue) {
        try {
            gauge_->setMaxValue(maxValue);
        } catch (const std::exception& error) {
            showError_(errorText(error));
        }
    });
    connect(worker_, &RunWorker::progressReported, this, [this](qint32 progress) { gauge_->setProgress(progress); });
    connect(worker_, &RunWorker::runFinishedReported, this, [this] { gauge_->setProgress(0); });
    connect(worker_, &RunWorker::ended, this, &FormRun::ended);
}

void FormRun::start(RunWorker::Job job, const QString& subject) {
    // The run's end arrives queued, after this returns: the controls are
    // held before it can come back, and stay as they are when no run could
    // start.
    worker_->start(std::move(job), subject);
    hold(true);
}

bool FormRun::holdsTheFields() const { return !held_.first()->isEnabled(); }

void FormRun::hold(bool held) {
    if (held) focusBefore_ = held_.first()->window()->focusWidget();
    for (QWidget* control : held_) control->setEnabled(!held);
    if (!held && focusBefore_ != nullptr && focusBefore_->isEnabled()) focusBefore_->setFocus();
}

void FormRun::ended(RunWorker::Outcome outcome, const QString& message) {
    if (outcome != RunWorker::Outcome::Finished) gauge_->setProgress(0);
    hold(false);
    if (outcome == RunWorker::Outcome::Failed) showError_(message);
}

}  // namespace tarvinel::window

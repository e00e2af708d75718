#pragma once

#include "RunWorker.hpp"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QShortcut;
class QWidget;

namespace tarvinel::window {

class GaugeWidget;
class StatusLine;

// A run started from a form, which stays responsive meanwhile: everything
// the run was started from is disabled until it ends, so that the fields
// cannot drift from it; the button that started it reads as a cancel button
// and holds the focus, the one control left to the user; Escape cancels too.
// Its progress shows on the gauge; when it ends the controls come back, the
// focus where it was, the status line tells how it ended and a failure is
// shown in the error box.
class FormRun : public QObject {
    Q_OBJECT
public:
    struct Controls {
        GaugeWidget* gauge;
        // Starts runs; during one it reads cancelText and cancels it.
        QPushButton* goButton;
        QString cancelText;
        StatusLine* status;
        // The controls taken from the user during a run. Each gets back the
        // state it had of its own: one that was off before stays off.
        QList<QWidget*> held;
    };

    // A run's work; returns the size of the file it wrote, or -1 when that is
    // not known.
    using Job = std::function<std::int64_t(ProgressSink& progress)>;
    // What follows a run that finished, called once its controls are back;
    // returns what the status line tells instead of "Hecho: output, size",
    // or nothing to keep that.
    using Then = std::function<std::optional<QString>()>;

    // showError: tells an error's message.
    FormRun(Controls controls, std::function<void(const QString&)> showError, QObject* parent);

    // Runs job off the window's thread. subject: the file an error names when
    // the error names none; output: the file the status line names.
    void start(Job job, const QString& subject, const QString& output, Then then = {});
    // The run's button was pressed while a run goes on: the run is cancelled,
    // unless this is the second click of the double click that started it.
    void goPressedDuringRun();
    // Asks the run to stop; it ends (as cancelled) at its next check.
    void cancel();
    // From the start of a run until it has ended.
    bool holdsTheFields() const noexcept { return holding_; }
    RunWorker& worker() noexcept { return *worker_; }

private:
    void hold();
    void release();
    void showRunning(bool running);
    void ended(RunWorker::Outcome outcome, const QString& message);
    QString endStatus(RunWorker::Outcome outcome, const QString& message) const;

    RunWorker* worker_;
    Controls controls_;
    std::function<void(const QString&)> showError_;
    QShortcut* escape_;
    bool holding_ = false;
    QList<QPointer<QWidget>> disabledByRun_;
    QPointer<QWidget> focusBefore_;
    QString goText_;
    QString goName_;
    QElapsedTimer sinceStart_;
    Then then_;
    QString output_;
    // Written by the run's thread, read once it is gone.
    std::shared_ptr<std::int64_t> written_;
};

}  // namespace tarvinel::window

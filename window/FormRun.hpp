#pragma once

#include "RunWorker.hpp"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tarvinel::window {

class GaugeWidget;

// A run started from a form, which stays responsive meanwhile: everything
// the run was started from is disabled until it ends, so that the fields
// cannot drift from it; its progress shows on the gauge; when it ends the
// controls come back, the focus where it was, and a failure is told.
class FormRun : public QObject {
    Q_OBJECT
public:
    // held: the controls taken from the user during a run, the button that
    // starts one first. A group box passes its state to its children and,
    // enabled again, gives each back the state it had of its own.
    // showError: tells an error's message.
    FormRun(GaugeWidget* gauge, QList<QWidget*> held, std::function<void(const QString&)> showError, QObject* parent);

    // Runs job off the window's thread; subject: the file an error names
    // when the error names none.
    void start(RunWorker::Job job, const QString& subject);
    // From the start of a run until it has ended; read off the button that
    // starts one, which is off for exactly that time.
    bool holdsTheFields() const;
    RunWorker& worker() noexcept { return *worker_; }

private:
    void hold(bool held);
    void ended(RunWorker::Outcome outcome, const QString& message);

    RunWorker* worker_;
    GaugeWidget* gauge_;
    QList<QWidget*> held_;
    std::function<void(const QString&)> showError_;
    QPointer<QWidget> focusBefore_;
};

}  // namespace tarvinel::window

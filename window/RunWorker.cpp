/*
 * Runs one job at a time on a background thread, passing its progress on as signals and mapping
 * how it ended to an Outcome. start() sets running_ and launches the job. The job reports through
 * the ProgressSink overrides. runJob emits jobEnded from the worker thread. onJobEnded, queued
 * onto this object's thread, joins the thread, clears running_ and emits ended.
 */
#include "RunWorker.hpp"

#include "ErrorText.hpp"

#include <exception>
#include <utility>

namespace tarvinel::window {

RunWorker::RunWorker(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Outcome>();
    // Queued even though both ends live on this object's thread: the worker
    // thread emits jobEnded, and the thread is joined where it is received.
    connect(this, &RunWorker::jobEnded, this, &RunWorker::onJobEnded, Qt::QueuedConnection);
}

RunWorker::~RunWorker() { cancelAndWait(); }

bool RunWorker::start(Job job, QString subject) {
    if (running_.load()) return false;
    // Joins the thread of a previous run, whose end has already been received, before a new one
    // starts.
    thread_.waitForAll();
    // A cancel left over from the previous run must not stop this one at its first check.
    cancel_.store(false);
    // Set before the thread exists, so isRunning() is true from the moment start() returns.
    running_.store(true);
    try {
        thread_.start([this, job = std::move(job), subject = std::move(subject)] { runJob(job, subject); });
    } catch (...) {
        // No thread, no run: nothing will report its end.
        running_.store(false);
        throw;
    }
    return true;
}

void RunWorker::requestCancel() noexcept { cancel_.store(true); }

void RunWorker::cancelAndWait() {
    requestCancel();
    thread_.waitForAll();
}

void RunWorker::runJob(const Job& job, const QString& subject) {
    // Stays Finished only when the job returns normally; each kind of exception picks another
    // outcome, and only failures carry a message.
    Outcome outcome = Outcome::Finished;
    QString message;
    try {
        job(*this);
    } catch (const ECancelled&) {
        outcome = Outcome::Cancelled;
    } catch (const Error& error) {
        outcome = Outcome::Failed;
        message = errorText(error, subject);
    } catch (const std::exception& error) {
        outcome = Outcome::Failed;
        message = errorText(error, subject);
    } catch (...) {
        outcome = Outcome::Failed;
        message = QStringLiteral("Unknown error");
    }
    emit jobEnded(outcome, message, QPrivateSignal{});
}

void RunWorker::onJobEnded(Outcome outcome, const QString& message) {
    // Joined before running_ clears, so start() never sees the flag down while the old thread
    // still lives.
    thread_.waitForAll();
    running_.store(false);
    emit ended(outcome, message);
}

void RunWorker::maxValueChanged(std::int32_t maxValue) { emit maxValueReported(maxValue); }

void RunWorker::progressChanged(std::int32_t progress) { emit progressReported(progress); }

void RunWorker::runFinished() { emit runFinishedReported(); }

bool RunWorker::cancelRequested() { return cancel_.load(); }

}  // namespace tarvinel::window

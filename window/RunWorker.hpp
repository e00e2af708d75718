#pragma once

#include "BackgroundThreads.hpp"

#include <tarvinel/codec.hpp>

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace tarvinel::window {

// Runs one codec routine at a time off the window's thread, so that the window
// keeps painting and its gauge moves while a large file is encoded.
//
// The routine reports through this object's ProgressSink; the reports cross
// to the window's thread as queued signals, in order, and ended() always
// comes after them. A cancel request is an atomic flag the routine reads
// between blocks.
class RunWorker : public QObject, private ProgressSink {
    Q_OBJECT
public:
    enum class Outcome { Finished, Failed, Cancelled };
    Q_ENUM(Outcome)

    using Job = std::function<void(ProgressSink& progress)>;

    explicit RunWorker(QObject* parent = nullptr);
    // Cancels a run still under way and waits for its thread.
    ~RunWorker() override;

    bool isRunning() const noexcept { return running_.load(); }

    // Starts job on the worker thread. Only one run at a time: returns false,
    // and does nothing, while a run is under way. subject: the file an
    // error message names when the error names none.
    bool start(Job job, QString subject = {});

    // Asks the run to stop at its next check and returns at once; the run
    // then ends as Cancelled, unless it was already done.
    void requestCancel() noexcept;
    // Asks the run to stop at its next check and waits until its thread is
    // gone. Returns at once when nothing runs.
    void cancelAndWait();

signals:
    void maxValueReported(qint32 maxValue);
    void progressReported(qint32 progress);
    void runFinishedReported();
    // On the window's thread, once the thread is gone. message: the error's
    // text when the outcome is Failed, otherwise empty.
    void ended(tarvinel::window::RunWorker::Outcome outcome, const QString& message);

    // Internal: from the worker thread to this object's thread.
    void jobEnded(tarvinel::window::RunWorker::Outcome outcome, const QString& message, QPrivateSignal);

private:
    void maxValueChanged(std::int32_t maxValue) override;
    void progressChanged(std::int32_t progress) override;
    void runFinished() override;
    bool cancelRequested() override;

    void runJob(const Job& job, const QString& subject);
    void onJobEnded(Outcome outcome, const QString& message);

    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_{false};
    // Last, so that its thread is waited for first.
    BackgroundThreads thread_;
};

}  // namespace tarvinel::window

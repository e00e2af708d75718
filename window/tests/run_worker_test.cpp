// The worker runs one job at a time off the window's thread, delivers its
// reports in order on the window's thread, and stops a job on request.
#include "RunWorker.hpp"

#include <tarvinel/codec.hpp>

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace tarvinel::window::test {
namespace {

// Kept long because it only bounds a hang; a passing test does not wait this long.
constexpr int kGuardMs = 60'000;  // against a hang only

// Reports like a codec routine, then waits for cancellation if asked to.
void reportingJob(ProgressSink& progress) {
    // The expected order is max 300, then progress 100, 200 and 300, then finished; the first test
    // compares against exactly this order.
    progress.maxValueChanged(300);
    for (int value = 100; value <= 300; value += 100) progress.progressChanged(value);
    progress.runFinished();
}

// A job that runs until it is asked to stop, as a long codec run does.
struct EndlessJob {
    // Atomic because the job thread writes these flags while the test thread reads them.
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};

    // Spins until the worker asks the job to stop, then throws ECancelled; the tests expect this
    // to end the run as Cancelled with an empty message.
    void operator()(ProgressSink& progress) {
        started.store(true);
        while (!progress.cancelRequested()) QThread::yieldCurrentThread();
        sawCancel.store(true);
        throw ECancelled();
    }

    // Busy-waits so that a cancel request is sent only once the job is inside its loop, which
    // makes sawCancel a reliable check.
    void waitUntilStarted() const {
        while (!started.load()) QThread::yieldCurrentThread();
    }
};

TEST(RunWorkerTest, ReportsArriveInOrderOnTheCallersThreadAndEndLast) {
    RunWorker worker;
    QStringList events;
    // The receiver lives on the test thread, so each connection made with it as context runs its
    // lambda on that thread; the check at 602 relies on this.
    QObject receiver;
    QObject::connect(&worker, &RunWorker::maxValueReported, &receiver, [&](qint32 v) {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        events << QString("max %1").arg(v);
    });
    QObject::connect(&worker, &RunWorker::progressReported, &receiver,
                     [&](qint32 v) { events << QString("progress %1").arg(v); });
    QObject::connect(&worker, &RunWorker::runFinishedReported, &receiver, [&] { events << "finished"; });
    QObject::connect(&worker, &RunWorker::ended, &receiver, [&](RunWorker::Outcome outcome, const QString& message) {
        EXPECT_EQ(outcome, RunWorker::Outcome::Finished);
        EXPECT_TRUE(message.isEmpty());
        events << "ended";
    });
    QSignalSpy ended(&worker, &RunWorker::ended);
    // Recorded inside the job and later compared with the test thread's id, to show the job ran on
    // a different thread.
    Qt::HANDLE jobThread = nullptr;
    ASSERT_TRUE(worker.start([&](ProgressSink& progress) {
        jobThread = QThread::currentThreadId();
        reportingJob(progress);
    }));
    // QSignalSpy::wait spins the event loop, which lets the queued reports reach the lambdas
    // before the order is compared.
    ASSERT_TRUE(ended.wait(kGuardMs));
    EXPECT_NE(jobThread, QThread::currentThreadId());
    EXPECT_EQ(events, (QStringList{"max 300", "progress 100", "progress 200", "progress 300", "finished", "ended"}));
    EXPECT_FALSE(worker.isRunning());
}

TEST(RunWorkerTest, ErrorsEndTheRunWithTheirMessage) {
    RunWorker worker;
    QSignalSpy ended(&worker, &RunWorker::ended);
    worker.start([](ProgressSink&) { throw EInOutError(ErrorCode::AccessDenied, "x"); });
    ASSERT_TRUE(ended.wait(kGuardMs));
    EXPECT_EQ(ended.first().at(0).value<RunWorker::Outcome>(), RunWorker::Outcome::Failed);
    // The message text comes from the thrown error: its code and the name "x" are both visible in
    // the expected text.
    EXPECT_EQ(ended.first().at(1).toString(), QString::fromUtf8("No se permite el acceso a «x». File access denied"));
}

TEST(RunWorkerTest, OnlyOneRunAtATime) {
    RunWorker worker;
    EndlessJob job;
    QSignalSpy ended(&worker, &RunWorker::ended);
    ASSERT_TRUE(worker.start([&](ProgressSink& progress) { job(progress); }));
    bool secondRan = false;
    // A second start while the first run is going returns false, and its job never runs, as
    // secondRan shows.
    EXPECT_FALSE(worker.start([&](ProgressSink&) { secondRan = true; }));
    EXPECT_TRUE(worker.isRunning());
    worker.cancelAndWait();
    ASSERT_TRUE(ended.wait(kGuardMs));
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(ended.size(), 1);

    // Once ended, the next run starts.
    QSignalSpy endedAgain(&worker, &RunWorker::ended);
    EXPECT_TRUE(worker.start(reportingJob));
    ASSERT_TRUE(endedAgain.wait(kGuardMs));
}

TEST(RunWorkerTest, CancelStopsTheJobAndReportsCancelled) {
    RunWorker worker;
    EndlessJob job;
    QSignalSpy ended(&worker, &RunWorker::ended);
    worker.start([&](ProgressSink& progress) { job(progress); });
    job.waitUntilStarted();
    worker.cancelAndWait();
    EXPECT_TRUE(job.sawCancel.load());
    ASSERT_TRUE(ended.wait(kGuardMs));
    EXPECT_EQ(ended.first().at(0).value<RunWorker::Outcome>(), RunWorker::Outcome::Cancelled);
    EXPECT_TRUE(ended.first().at(1).toString().isEmpty());
}

TEST(RunWorkerTest, DestroyingTheWorkerStopsARunningJob) {
    EndlessJob job;
    {
        RunWorker worker;
        worker.start([&](ProgressSink& progress) { job(progress); });
        job.waitUntilStarted();
    }
    // Leaving the scope destroys the worker, and by then the job has seen the cancel request.
    EXPECT_TRUE(job.sawCancel.load());
}

TEST(RunWorkerTest, CancelWithNothingRunningReturnsAtOnce) {
    RunWorker worker;
    worker.cancelAndWait();
    EXPECT_FALSE(worker.isRunning());
    QSignalSpy ended(&worker, &RunWorker::ended);
    // A cancel made while nothing was running carries no stop request into the next run, so this
    // run ends as Finished.
    EXPECT_TRUE(worker.start(reportingJob));  // an old cancel does not stop a new run
    ASSERT_TRUE(ended.wait(kGuardMs));
    EXPECT_EQ(ended.first().at(0).value<RunWorker::Outcome>(), RunWorker::Outcome::Finished);
}

}  // namespace
}  // namespace tarvinel::window::test

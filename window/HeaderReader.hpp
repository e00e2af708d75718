#pragma once

#include <tarvinel/codec.hpp>

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>

namespace tarvinel::window {

// Reads an encoded text's header and footer off the window's thread: on a
// text of gigabytes the footer lies at the end, and the window must go on
// painting and answering meanwhile.
//
// One reading counts at a time: start() makes any reading still under way
// stale, and a stale reading stops at its next block and reports nothing.
// The report comes on the window's thread, queued.
class HeaderReader : public QObject {
    Q_OBJECT
public:
    explicit HeaderReader(QObject* parent = nullptr);
    // Stops the readings still under way and waits for them.
    ~HeaderReader() override;

    void start(const QString& path);
    bool isReading() const noexcept { return reading_; }

signals:
    void read(const tarvinel::EnvelopeInfo& envelope);
    // message: the error's text, as the error box shows it.
    void failed(const QString& message);

private:
    void report(std::uint64_t reading, const EnvelopeInfo& envelope, const QString& message, bool ok);

    // Written on the window's thread, read by the readings too: a reading
    // that is no longer the latest stops at its next block.
    std::atomic<std::uint64_t> latest_ = 0;
    bool reading_ = false;
    // Last, so that it is destroyed, and its threads waited for, first.
    QThreadPool pool_;
};

}  // namespace tarvinel::window

#pragma once

#include "BackgroundThreads.hpp"

#include <tarvinel/codec.hpp>

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvinel::window {

// Reads an encoded text's header and footer off the window's thread: on a
// text of gigabytes the footer lies at the end, and the window must go on
// painting and answering meanwhile. Whatever waits for the fields the
// reading fills waits here: the caller's next step, and a GO! pressed
// before the reading ended.
//
// One reading counts at a time: start() makes any reading still under way
// stale, and a stale reading stops at its next block and reports nothing;
// what waited for it is dropped, as it was meant for fields the user has
// changed since. The reports come on the window's thread, queued.
class HeaderReader : public QObject {
    Q_OBJECT
public:
    // What the window does once the fields are filled.
    using NextStep = std::function<void()>;

    explicit HeaderReader(QObject* parent = nullptr);
    // Stops the readings still under way and waits for them.
    ~HeaderReader() override;

    void start(const QString& path, NextStep then = {});
    bool isReading() const noexcept { return reading_; }
    // The fields the reading under way was to fill are gone: it reports
    // nothing, and what waited for it is dropped.
    void stop();

    // A GO! pressed while a header is read would run on fields about to
    // change: it is held (true), and goReleased() comes once the fields are
    // filled. With no reading under way, nothing is held (false).
    bool holdGo();
    // The user changed what a held GO! was pressed on: it runs nothing.
    void dropHeldGo() noexcept { goHeld_ = false; }

signals:
    // The fields are to be filled from envelope, and then the step given to
    // start() taken (when there is one). part: the text's part lines, when
    // it is a part of a split file.
    void read(const tarvinel::EnvelopeInfo& envelope, const std::optional<tarvinel::FilePart>& part,
              const tarvinel::window::HeaderReader::NextStep& then);
    // message: the error's text, as the error box shows it.
    void failed(const QString& message);
    // After read(): the held GO! runs now, on the fields just filled.
    void goReleased();

private:
    void report(std::uint64_t reading, const EnvelopeInfo& envelope, const std::optional<FilePart>& part,
                const QString& message, bool ok);

    // Written on the window's thread, read by the readings too: a reading
    // that is no longer the latest stops at its next block.
    std::atomic<std::uint64_t> latest_ = 0;
    bool reading_ = false;
    NextStep then_;
    bool goHeld_ = false;
    // Last, so that its threads are waited for first.
    BackgroundThreads threads_;
};

}  // namespace tarvinel::window

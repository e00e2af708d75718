#include "HeaderReader.hpp"

#include "DecodeInput.hpp"
#include "ErrorText.hpp"
#include "InputKind.hpp"
#include "PartSet.hpp"
#include "PathText.hpp"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace tarvinel::window {

HeaderReader::HeaderReader(QObject* parent) : QObject(parent) {}

namespace {

// Ends a reading nobody waits for any more, so that a text of gigabytes is
// not read to its end for nothing.
class StaleReadingStop final : public ProgressSink {
public:
    StaleReadingStop(const std::atomic<std::uint64_t>& latest, std::uint64_t reading)
        : latest_(latest), reading_(reading) {}
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
    bool cancelRequested() override { return latest_.load() != reading_; }

private:
    const std::atomic<std::uint64_t>& latest_;
    const std::uint64_t reading_;
};

// Damaged part lines are told when the text is decoded; the header's
// fields are filled all the same.
std::optional<FilePart> partOf(const Source& input, ProgressSink& stop) {
    try {
        return partLinesOf(input, stop);
    } catch (const Error& error) {
        if (error.code() == ErrorCode::Cancelled) throw;
        return std::nullopt;
    }
}

}  // namespace

HeaderReader::~HeaderReader() {
    ++latest_;  // every reading is stale now
    threads_.waitForAll();
}

void HeaderReader::start(const QString& path, NextStep then) {
    const std::uint64_t reading = ++latest_;
    reading_ = true;
    then_ = std::move(then);
    goHeld_ = false;
    threads_.start([this, reading, path] {
        EnvelopeInfo envelope;
        std::optional<FilePart> part;
        QString message;
        bool ok = false;
        try {
            // Opened once and checked on its descriptor: a FIFO would make
            // a reader by name wait for a writer that may never come.
            const std::unique_ptr<OpenedInput> input = openRegularInput(toPath(path));
            StaleReadingStop stop(latest_, reading);
            // A saved mail's fields are its first text's, as a run reads it.
            const DecodeInput text(*input, stop);
            envelope = readEnvelope(text.source(), &stop);
            part = partOf(text.firstText(stop), stop);
            ok = true;
        } catch (const Error& error) {
            message = errorText(error, path);
        } catch (const std::exception& error) {
            message = errorText(error, path);
        }
        QMetaObject::invokeMethod(
            this, [this, reading, envelope, part, message, ok] { report(reading, envelope, part, message, ok); },
            Qt::QueuedConnection);
    });
}

void HeaderReader::stop() {
    ++latest_;
    reading_ = false;
    then_ = {};
    goHeld_ = false;
}

bool HeaderReader::holdGo() {
    goHeld_ = reading_;
    return goHeld_;
}

void HeaderReader::report(std::uint64_t reading, const EnvelopeInfo& envelope, const std::optional<FilePart>& part,
                          const QString& message, bool ok) {
    if (reading != latest_) return;
    reading_ = false;
    const NextStep then = std::exchange(then_, {});
    if (!ok) {
        goHeld_ = false;
        emit failed(message);
        return;
    }
    emit read(envelope, part, then);
    // Unless the step started another reading, which dropped the GO!.
    if (std::exchange(goHeld_, false)) emit goReleased();
}

}  // namespace tarvinel::window

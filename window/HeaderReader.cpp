#include "HeaderReader.hpp"

#include "ErrorText.hpp"
#include "InputKind.hpp"
#include "PathText.hpp"

#include <QMetaObject>

#include <exception>

namespace tarvinel::window {

HeaderReader::HeaderReader(QObject* parent) : QObject(parent) {}

HeaderReader::~HeaderReader() { pool_.waitForDone(); }

void HeaderReader::start(const QString& path)
{
    const std::uint64_t reading = ++latest_;
    reading_ = true;
    pool_.start([this, reading, path] {
        EnvelopeInfo envelope;
        QString message;
        bool ok = false;
        try {
            // Opened once and checked on its descriptor: a FIFO would make
            // a reader by name wait for a writer that may never come.
            const std::unique_ptr<OpenedInput> input = openRegularInput(toPath(path));
            envelope = readEnvelope(input->source());
            ok = true;
        } catch (const std::exception& error) {
            message = errorText(error, path);
        }
        QMetaObject::invokeMethod(
            this, [this, reading, envelope, message, ok] { report(reading, envelope, message, ok); },
            Qt::QueuedConnection);
    });
}

void HeaderReader::report(std::uint64_t reading, const EnvelopeInfo& envelope, const QString& message, bool ok)
{
    if (reading != latest_)
        return;
    reading_ = false;
    if (ok)
        emit read(envelope);
    else
        emit failed(message);
}

}  // namespace tarvinel::window

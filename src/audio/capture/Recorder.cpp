#include "audio/capture/Recorder.h"

#include <QThread>
#include <algorithm>

#include "audio/capture/CaptureAssembler.h"
#include "audio/capture/CaptureDevices.h"
#include "core/Error.h"
#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseRecordStream.h"

namespace {

// How long capture goes on after Stop, so that the last words before the stop are kept.
constexpr unsigned long StopDelayMs = 500;

}  // namespace

TRecorder::TRecorder(QObject* parent) : QObject(parent) {}

TRecorder::~TRecorder() {
    // Ends the capture without events: whoever would handle them is going away.
    Release();
}

int TRecorder::BufferSizeFor(const TWaveFormat& format) {
    return std::max(static_cast<int>(format.nAvgBytesPerSec / 2), 4000);
}

void TRecorder::Start() {
    if (!FStopped) {
        return;
    }
    if (!FFormat) {
        throw EError(QStringLiteral("Не вибрано формат запису"));
    }
    FBufferSize = BufferSizeFor(*FFormat);
    FAssembler = std::make_unique<TCaptureAssembler>(*FFormat, FBufferSize);
    FOpenPosted = false;
    FClosePosted = false;
    const int generation = ++FGeneration;
    try {
        FContext = std::make_unique<TPulseContext>(QStringLiteral("Tavrin"));
        const TPulseDevice source = capturedevice::Find(*FContext, FDeviceId);
        FStream = std::make_unique<TPulseRecordStream>(
            *FContext, source.Name, static_cast<int>(FFormat->nSamplesPerSec), FFormat->nChannels,
            [this](const char* data, std::size_t bytes) {
                PostOpenOnce();
                PostBuffers(FAssembler->Add(data, bytes));
            },
            [this, generation](const QString& message) {
                // The stream is dead: hand on what was captured, then close.
                PostOpenOnce();
                PostBuffers(FAssembler->Finish());
                FClosePosted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, message, generation] {
                        // A new recording may have started meanwhile; it is not this one's.
                        if (generation == FGeneration) {
                            Release();
                        }
                        emit OnError(message);
                        emit OnClose();
                    },
                    Qt::QueuedConnection);
            });
    } catch (...) {
        Release();
        throw;
    }
    FStopped = false;
    TPulseContext::TLock lock(*FContext);
    PostOpenOnce();
}

void TRecorder::Stop() {
    if (FStopped || !FStream) {
        return;
    }
    QThread::msleep(StopDelayMs);
    FStream->Disconnect();
    // No server callback runs any more: the capture state is this thread's alone.
    if (!FClosePosted) {
        PostBuffers(FAssembler->Finish());
        QMetaObject::invokeMethod(
            this, [this] { emit OnClose(); }, Qt::QueuedConnection);
    }
    Release();
}

void TRecorder::PostOpenOnce() {
    if (FOpenPosted) {
        return;
    }
    FOpenPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { emit OnOpen(); }, Qt::QueuedConnection);
}

void TRecorder::PostBuffers(const std::vector<QByteArray>& buffers) {
    for (const QByteArray& buffer : buffers) {
        if (buffer.isEmpty()) {
            continue;
        }
        QMetaObject::invokeMethod(
            this, [this, buffer] { emit OnData(buffer); }, Qt::QueuedConnection);
    }
}

void TRecorder::Release() {
    FStream.reset();
    FContext.reset();
    FStopped = true;
}

#include "audio/capture/Recorder.h"

#include <QThread>
#include <algorithm>

#include "audio/capture/CaptureAssembler.h"
#include "audio/mixer/MixerLayout.h"
#include "audio/mixer/MixerServer.h"
#include "core/Error.h"
#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseRecordStream.h"

namespace {

// How long capture goes on after Stop, so that the last words before the stop are kept.
constexpr unsigned long StopDelayMs = 500;

// The server's name of the source device `deviceId` records from: the input its mixer shows as
// selected. An error naming the device, with the server's own message, when the server cannot
// tell its state or there is no such mixer or it has no source.
QString CaptureSourceOf(TPulseContext& context, int deviceId) {
    const QString unavailable = QStringLiteral("Пристрій запису %1 недоступний").arg(deviceId);
    TServerState state;
    try {
        state = mixerserver::Query(context);
    } catch (const EError&) {
        // The query tells its failure in the mixer's texts; the recorder's errors carry the
        // server's own.
        pulse::Fail(unavailable, context.LastError());
    }
    const QString source = mixerlayout::CaptureSource(state, deviceId);
    if (source.isEmpty()) {
        pulse::Fail(unavailable, PA_ERR_NOENTITY);
    }
    return source;
}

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
        const QString source = CaptureSourceOf(*FContext, FDeviceId);
        FStream = std::make_unique<TPulseRecordStream>(
            *FContext, source, static_cast<int>(FFormat->nSamplesPerSec), FFormat->nChannels,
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

#include "audio/capture/Recorder.h"

#include <QThread>
#include <algorithm>

#include "audio/capture/CaptureAssembler.h"
#include "audio/codecs/AudioCodec.h"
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
    FReceivedBytes = 0;
    FDeliveredFrames = 0;
    const int generation = ++FGeneration;
    try {
        FContext = std::make_unique<TPulseContext>(QStringLiteral("Tavrin"));
        const QString source = CaptureSourceOf(*FContext, FDeviceId);
        FStream = std::make_unique<TPulseRecordStream>(
            *FContext, source, static_cast<int>(FFormat->nSamplesPerSec), FFormat->nChannels,
            [this, generation](const char* data, std::size_t bytes) {
                PostOpenOnce();
                FReceivedBytes += static_cast<qint64>(bytes);
                PostBuffers(FAssembler->Add(data, bytes), generation);
            },
            [this, generation](const QString& message) {
                // The stream is dead: hand on what was captured, then close.
                PostOpenOnce();
                PostBuffers(FAssembler->Finish(), generation);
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
        PostBuffers(FAssembler->Finish(), FGeneration);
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

void TRecorder::PostBuffers(const std::vector<QByteArray>& buffers, int generation) {
    for (const QByteArray& buffer : buffers) {
        if (buffer.isEmpty()) {
            continue;
        }
        const qint64 frames = audiocodec::FramesInBytes(*FFormat, buffer.size());
        QMetaObject::invokeMethod(
            this,
            [this, buffer, frames, generation] {
                // The buffers of a recording before a new start count for neither.
                if (generation == FGeneration) {
                    FDeliveredFrames += frames;
                }
                emit OnData(buffer);
            },
            Qt::QueuedConnection);
    }
}

qint64 TRecorder::UndeliveredFrames() const {
    if (FStopped || !FFormat || FFormat->nChannels == 0) {
        return 0;
    }
    const qint64 received = FReceivedBytes / (qint64{2} * FFormat->nChannels);
    return std::max<qint64>(received - FDeliveredFrames, 0);
}

void TRecorder::Release() {
    FStream.reset();
    FContext.reset();
    FStopped = true;
}

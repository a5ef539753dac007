#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "audio/codecs/WaveFormat.h"

class TCaptureAssembler;
class TPulseContext;
class TPulseRecordStream;

// Captures sound from a source of the sound server in the recording's format and hands it on in
// half-second buffers. The events come on the thread that owns the recorder (the user-interface
// thread), always in the order OnOpen, OnData..., OnClose; every buffer already holds the
// format's bytes (whole blocks), ready to be written to a segment unchanged.
class TRecorder : public QObject {
    Q_OBJECT

public:
    explicit TRecorder(QObject* parent = nullptr);
    ~TRecorder() override;

    // The capture device: device N records the input that mixer N (TMixers) shows as selected,
    // its selected source at the start (mixerlayout::CaptureSource). Set before each start.
    int DeviceId() const { return FDeviceId; }
    void SetDeviceId(int deviceId) { FDeviceId = deviceId; }
    // The capture format; borrowed, it must outlive the recording. Set before each start.
    const TWaveFormat* Format() const { return FFormat; }
    void SetFormat(const TWaveFormat* format) { FFormat = format; }
    // Bytes per buffer of the last start.
    int BufferSize() const { return FBufferSize; }

    // Half a second of the format's bytes, but at least 4000.
    static int BufferSizeFor(const TWaveFormat& format);

    // Connects to the device and starts capture; OnOpen follows. A missing server, device or
    // codec raises an error (with the server's own message) and no event follows. Does nothing
    // while recording.
    void Start();
    // Keeps capturing for half a second more (the last words before the stop), then ends the
    // capture; the remaining buffers and OnClose follow. Does nothing when not recording.
    void Stop();
    bool Recording() const { return !FStopped; }
    // Sample frames of sound the server has handed over that no OnData has delivered yet: the
    // part of a buffer still filling and the buffers on their way to this thread. Where the
    // sound being captured is at this moment lies that far after what OnData delivered.
    qint64 UndeliveredFrames() const;

signals:
    void OnOpen();
    void OnData(const QByteArray& data);
    void OnClose();
    // The capture broke off (the server went away, the device was removed); what was captured
    // still arrives, then OnClose.
    void OnError(const QString& message);

private:
    // Called with the main loop's lock held (server callbacks, or Start/Stop holding it).
    void PostOpenOnce();
    void PostBuffers(const std::vector<QByteArray>& buffers, int generation);
    void Release();

    int FDeviceId = 0;
    const TWaveFormat* FFormat = nullptr;
    int FBufferSize = 0;
    bool FStopped = true;
    int FGeneration = 0;  // counts the starts
    // The PCM bytes of this recording the server handed over (written on its thread), and the
    // frames OnData delivered (on this one).
    std::atomic<qint64> FReceivedBytes = 0;
    qint64 FDeliveredFrames = 0;
    // Owned by the server's thread while capture runs (touched there with the lock held).
    bool FOpenPosted = false;
    bool FClosePosted = false;
    std::unique_ptr<TCaptureAssembler> FAssembler;
    std::unique_ptr<TPulseContext> FContext;
    std::unique_ptr<TPulseRecordStream> FStream;
};

#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/WaveFormat.h"

class TPulseContext;
class TWaveReader;
class TPulsePlaybackStream;

// The program's own player of one WAV file: it decodes the file's sound through the codec layer
// (any format the layer knows) and plays it on the sound server's default output. Positions are
// milliseconds of the file's sound, counted in sample frames, so they are exact however long
// the file is.
class TWavePlayer {
public:
    enum class TMode { Stopped, Playing, Paused };

    TWavePlayer();
    ~TWavePlayer();
    TWavePlayer(const TWavePlayer&) = delete;
    TWavePlayer& operator=(const TWavePlayer&) = delete;

    // Opens the file and connects to the server; EError with the reason when either fails (a
    // missing or unreadable file, not a WAV file, a format without a codec, no server).
    void Open(const QString& fileName);

    // Starts playing at `ms` (clamped to the sound's length). Playing at the end plays nothing.
    void PlayFrom(qint64 ms);
    // Resumes after a pause, or plays on from where a stop left off.
    void Play();
    void Pause();
    // Stops the sound; the position stays where it stopped.
    void Stop();

    // The volume of the left and right channel, 0 to 1000 (as recorded); a mono file plays at
    // their mean.
    int LeftVolume() const { return FLeftVolume; }
    int RightVolume() const { return FRightVolume; }
    void SetVolume(int left, int right);

    TMode Mode();
    qint64 PositionMs();
    qint64 LengthMs() const;
    const TWaveFormat& Format() const { return FFormat; }
    // The server's own output the sound goes to, empty for its default.
    void SetSink(const QString& sink) { FSink = sink; }

private:
    // Starts a stream at a sample frame.
    void StartAt(qint64 frame);
    void ApplyVolume();
    // The volumes as linear levels per channel of the file.
    std::vector<double> Levels() const;
    // Called on the server's thread with its lock held.
    std::size_t Fill(char* data, std::size_t bytes);
    bool DecodeMore();
    void Seek(qint64 frame);
    qint64 FramesPlayed();
    qint64 MsOf(qint64 frame) const;

    QString FSink;
    std::unique_ptr<TWaveReader> FReader;
    TWaveFormat FFormat;
    qint64 FDataBytes = 0;
    qint64 FLengthFrames = 0;
    std::unique_ptr<TAudioDecoder> FDecoder;
    std::unique_ptr<TPulseContext> FContext;
    std::unique_ptr<TPulsePlaybackStream> FStream;

    // The decoding position, kept on the server's thread while a stream plays.
    qint64 FReadOffset = 0;        // next byte of the sound to decode
    std::vector<qint16> FDecoded;  // decoded samples not yet played
    std::size_t FDecodedAt = 0;    // samples of FDecoded already handed to the server
    qint64 FSkipFrames = 0;        // frames to drop after a seek into a block

    qint64 FStartFrame = 0;    // where the current stream began
    qint64 FStoppedFrame = 0;  // where a stop or pause left the sound
    TMode FMode = TMode::Stopped;
    bool FDrained = false;
    int FLeftVolume = 1000;
    int FRightVolume = 1000;  // the stream played the sound to its end (server's thread)
};

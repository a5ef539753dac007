/*
 * Plays one WAV file by letting the sound server pull decoded 16-bit samples through Fill, which
 * calls DecodeMore when its buffer runs out. Playing needs Open first, for the reader, decoder and
 * server context. Starts, resumes and jumps all go through StartAt, which replaces the stream.
 * While a stream exists the decoding position belongs to the server's thread, and the end of the
 * sound comes back through FDrained, which Mode turns into a stop when next asked.
 */
#include "audio/playback/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "audio/wave/WaveReader.h"
#include "core/Error.h"
#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulsePlaybackStream.h"

namespace {

// Sound is read from the file in pieces of about this many bytes (whole blocks).
constexpr qint64 ReadBytes = 16384;

}  // namespace

TWavePlayer::TWavePlayer() = default;

TWavePlayer::~TWavePlayer() {
    // The stream goes first: its callbacks use the file and the decoder.
    FStream.reset();
}

void TWavePlayer::Open(const QString& fileName) {
    // The old stream's callback reads through FReader and FDecoder, so it must be gone before
    // either is replaced.
    FStream.reset();
    auto reader = std::make_unique<TWaveReader>(fileName);
    const TWaveInfo& info = reader->Info();
    try {
        FDecoder = CreateDecoder(info.Format);
    } catch (const EError&) {
        throw EError(TWaveReader::Unreadable(
            fileName, QStringLiteral("програма не відтворює такий формат звуку (код "
                                     "формату 0x%1, каналів: %2, частота %3 Гц)")
                          .arg(info.Format.wFormatTag, 4, 16, QLatin1Char('0'))
                          .arg(info.Format.nChannels)
                          .arg(info.Format.nSamplesPerSec)));
    }
    FReader = std::move(reader);
    FFormat = info.Format;
    // The sound as far as the file holds it, also when a recording was cut off before its
    // sizes were updated.
    FDataBytes = info.DataSize;
    FLengthFrames = audiocodec::FramesInBytes(FFormat, FDataBytes);
    if (!FContext) {
        FContext = std::make_unique<TPulseContext>(QStringLiteral("Tavrin"));
    }
    FMode = TMode::Stopped;
    FStartFrame = FStoppedFrame = 0;
    Seek(0);
}

void TWavePlayer::PlayFrom(qint64 ms) {
    if (!FDecoder) {
        throw EError(QStringLiteral("Файл не відкрито"));
    }
    // At 8000 Hz, 1500 ms becomes frame 12000; negative times become 0 and later ones stop at
    // FLengthFrames.
    StartAt(std::clamp<qint64>(ms * static_cast<qint64>(FFormat.nSamplesPerSec) / 1000, 0,
                               FLengthFrames));
}

void TWavePlayer::StartAt(qint64 frame) {
    // Seek changes the decoding position without taking the lock, so no stream may be running by
    // then.
    FStream.reset();
    Seek(frame);
    FStartFrame = frame;
    // Cleared before the stream is made, so that an end it reports early is not overwritten.
    FDrained = false;
    FMode = TMode::Playing;
    try {
        FStream = std::make_unique<TPulsePlaybackStream>(
            *FContext, FSink, static_cast<int>(FFormat.nSamplesPerSec), FFormat.nChannels, Levels(),
            [this](char* data, std::size_t bytes) { return Fill(data, bytes); },
            [this] { FDrained = true; },
            // A broken stream plays no more: the sound counts as stopped where it was.
            [this](const QString&) { FDrained = true; });
    } catch (...) {
        // After a failed start, a later Play tries again from the same frame.
        FMode = TMode::Stopped;
        FStoppedFrame = frame;
        throw;
    }
}

void TWavePlayer::Play() {
    const TMode mode = Mode();
    if (mode != TMode::Playing && FDecoder) {
        StartAt(FStoppedFrame);
    }
}

// A pause ends the stream and keeps the place: the server's clock of a held stream runs on for
// a while, so a resumed stream starts afresh where the sound was paused.
void TWavePlayer::Pause() {
    if (Mode() == TMode::Playing) {
        // Read before the reset: without a stream FramesPlayed only returns the old FStoppedFrame.
        FStoppedFrame = FramesPlayed();
        FStream.reset();
        FMode = TMode::Paused;
    }
}

void TWavePlayer::Stop() {
    // A paused sound keeps the place its pause stored.
    if (Mode() == TMode::Playing) {
        FStoppedFrame = FramesPlayed();
    }
    FStream.reset();
    FMode = TMode::Stopped;
}

void TWavePlayer::SetVolume(int left, int right) {
    FLeftVolume = std::clamp(left, 0, 1000);
    FRightVolume = std::clamp(right, 0, 1000);
    ApplyVolume();
}

std::vector<double> TWavePlayer::Levels() const {
    if (FFormat.nChannels == 1) {
        // Volumes of 1000 and 500 give 1500 / 2000 = 0.75.
        return {(FLeftVolume + FRightVolume) / 2000.0};
    }
    return {FLeftVolume / 1000.0, FRightVolume / 1000.0};
}

void TWavePlayer::ApplyVolume() {
    if (FStream) {
        FStream->SetVolume(Levels());
    }
}

TWavePlayer::TMode TWavePlayer::Mode() {
    if (FMode == TMode::Playing && FStream) {
        bool drained;
        {
            // FDrained is set on the server's thread, so it is copied under the lock, which is
            // released before FramesPlayed takes it again.
            TPulseContext::TLock lock(*FContext);
            drained = FDrained;
        }
        if (drained) {
            FStoppedFrame = FramesPlayed();
            FStream.reset();
            FMode = TMode::Stopped;
        }
    }
    return FMode;
}

qint64 TWavePlayer::PositionMs() {
    return MsOf(Mode() == TMode::Playing ? FramesPlayed() : FStoppedFrame);
}

qint64 TWavePlayer::LengthMs() const {
    return MsOf(FLengthFrames);
}

qint64 TWavePlayer::MsOf(qint64 frame) const {
    return FFormat.nSamplesPerSec == 0 ? 0 : frame * 1000 / FFormat.nSamplesPerSec;
}

qint64 TWavePlayer::FramesPlayed() {
    if (!FStream) {
        return FStoppedFrame;
    }
    bool drained;
    {
        TPulseContext::TLock lock(*FContext);
        drained = FDrained;
    }
    if (drained) {
        return FLengthFrames;
    }
    // Played time counts from the stream's start: 2,500,000 microseconds at 8000 Hz are 20000
    // frames, added to FStartFrame.
    const qint64 played = FStream->PlayedUs() * FFormat.nSamplesPerSec / 1'000'000;
    return std::min(FStartFrame + played, FLengthFrames);
}

void TWavePlayer::Seek(qint64 frame) {
    const audiocodec::TBlockPosition block = audiocodec::BlockOf(FFormat, frame);
    FReadOffset = block.ByteOffset;
    // Decoding can only begin at a block: for frame 1200 in a block starting at frame 1010, 190
    // decoded frames are dropped.
    FSkipFrames = frame - block.FirstFrame;
    FDecoder->Reset();
    FDecoded.clear();
    FDecodedAt = 0;
}

bool TWavePlayer::DecodeMore() {
    std::vector<qint16> samples;
    if (FReadOffset < FDataBytes) {
        // Reads whole blocks: with 1000-byte blocks, 16 of them or 16000 bytes. A block larger
        // than ReadBytes is still read singly, and the last read is cut to what remains.
        const qint64 block = std::max<qint64>(FFormat.nBlockAlign, 1);
        const qint64 want =
            std::min(std::max(ReadBytes / block, qint64{1}) * block, FDataBytes - FReadOffset);
        const QByteArray bytes = FReader->ReadData(FReadOffset, want);
        if (bytes.isEmpty()) {
            FReadOffset = FDataBytes;  // the file ended early: what it held is played
        } else {
            FReadOffset += bytes.size();
            samples = FDecoder->Decode(bytes);
        }
    }
    // Samples the decoder still holds come out once the data is used up; only an empty flush ends
    // the sound. A piece that decodes to nothing earlier returns true, and Fill asks again.
    if (FReadOffset >= FDataBytes && samples.empty()) {
        samples = FDecoder->Flush();
        if (samples.empty()) {
            return false;
        }
    }
    // After a seek into a block: the block's frames before the place asked for are dropped.
    const std::size_t skip =
        std::min(samples.size(), static_cast<std::size_t>(FSkipFrames) * FFormat.nChannels);
    // A skip longer than this piece carries over: in stereo, 190 frames against 300 samples leave
    // 40 for the next piece.
    FSkipFrames -= static_cast<qint64>(skip / std::max<int>(FFormat.nChannels, 1));
    FDecoded.erase(FDecoded.begin(), FDecoded.begin() + static_cast<std::ptrdiff_t>(FDecodedAt));
    FDecodedAt = 0;
    FDecoded.insert(FDecoded.end(), samples.begin() + static_cast<std::ptrdiff_t>(skip),
                    samples.end());
    return true;
}

std::size_t TWavePlayer::Fill(char* data, std::size_t bytes) {
    const std::size_t frameSamples = std::max<int>(FFormat.nChannels, 1);
    // Rounds down to whole frames: 4098 bytes of stereo give 2048 samples, or 4096 bytes.
    const std::size_t wanted = bytes / (2 * frameSamples) * frameSamples;  // samples
    std::size_t written = 0;
    while (written < wanted) {
        if (FDecodedAt >= FDecoded.size() && !DecodeMore()) {
            break;
        }
        const std::size_t take = std::min(wanted - written, FDecoded.size() - FDecodedAt);
        std::memcpy(data + written * 2, FDecoded.data() + FDecodedAt, take * 2);
        FDecodedAt += take;
        written += take;
    }
    return written * 2;
}

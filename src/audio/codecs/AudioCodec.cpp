/*
 * Picks the codec for a wave format by its tag and converts between bytes, sample frames and
 * milliseconds. FramesInBytes and BlockOf create a temporary decoder just to learn how many frames
 * a block holds. Creating an encoder or decoder throws EError for a format that cannot be handled;
 * those two catch it and return zeros.
 */
#include "audio/codecs/AudioCodec.h"

#include "audio/codecs/Codecs.h"
#include "core/Error.h"

namespace codeccheck {

void CheckCommon(const TWaveFormat& format) {
    if (format.nChannels < 1 || format.nChannels > 8) {
        Unsupported(format, QStringLiteral("%1 channels").arg(format.nChannels));
    }
    if (format.nSamplesPerSec == 0) {
        Unsupported(format, QStringLiteral("a rate of 0 samples per second"));
    }
    if (format.nBlockAlign == 0) {
        Unsupported(format, QStringLiteral("a block of 0 bytes"));
    }
}

// Always throws, so the switch defaults that call it need no return. The tag is shown as four hex
// digits: 17 becomes 0x0011.
void Unsupported(const TWaveFormat& format, const QString& what) {
    throw EError(
        QStringLiteral("The sound format %1 with %2 is not supported")
            .arg(QStringLiteral("0x%1").arg(format.wFormatTag, 4, 16, QLatin1Char('0')), what));
}

}  // namespace codeccheck

namespace {

// Returns the block-level type because FramesInBytes also needs FramesInShortBlock.
std::unique_ptr<TBlockDecoder> CreateBlockDecoder(const TWaveFormat& format) {
    switch (format.wFormatTag) {
        case wavetag::Pcm:
            return pcmcodec::CreateDecoder(format);
        case wavetag::ALaw:
        case wavetag::MuLaw:
            return g711::CreateDecoder(format);
        case wavetag::ImaAdpcm:
            return imaadpcm::CreateDecoder(format);
        case wavetag::Gsm610:
            return gsm610::CreateDecoder(format);
        default:
            codeccheck::Unsupported(format, QStringLiteral("this tag"));
    }
}

}  // namespace

std::unique_ptr<TAudioEncoder> CreateEncoder(const TWaveFormat& format) {
    switch (format.wFormatTag) {
        case wavetag::Pcm:
            return pcmcodec::CreateEncoder(format);
        case wavetag::ALaw:
        case wavetag::MuLaw:
            return g711::CreateEncoder(format);
        case wavetag::ImaAdpcm:
            return imaadpcm::CreateEncoder(format);
        case wavetag::Gsm610:
            return gsm610::CreateEncoder(format);
        default:
            codeccheck::Unsupported(format, QStringLiteral("this tag"));
    }
}

std::unique_ptr<TAudioDecoder> CreateDecoder(const TWaveFormat& format) {
    return CreateBlockDecoder(format);
}

namespace audiocodec {

qint64 FramesInBytes(const TWaveFormat& format, qint64 bytes) {
    try {
        // Created before the division, so a format the codec rejects ends in the catch.
        const auto decoder = CreateBlockDecoder(format);
        const qint64 blocks = bytes / format.nBlockAlign;
        const qint64 rest = bytes % format.nBlockAlign;
        return blocks * decoder->FramesPerBlock() +
               (rest > 0 ? decoder->FramesInShortBlock(static_cast<qsizetype>(rest)) : 0);
    } catch (const EError&) {
        return 0;
    }
}

qint64 FramesToMs(const TWaveFormat& format, qint64 frames) {
    // Multiplies before dividing to keep part seconds: 12000 frames at 8000 per second give 1500,
    // not 1000.
    return format.nSamplesPerSec == 0 ? 0 : frames * 1000 / format.nSamplesPerSec;
}

qint64 DurationMs(const TWaveFormat& format, qint64 bytes) {
    const qint64 frames = FramesInBytes(format, bytes);
    // Too few bytes for a whole sample also give zero frames; the byte rate then decides.
    if (frames > 0 && format.nSamplesPerSec > 0) {
        return FramesToMs(format, frames);
    }
    return format.nAvgBytesPerSec == 0 ? 0 : bytes * 1000 / format.nAvgBytesPerSec;
}

TBlockPosition BlockOf(const TWaveFormat& format, qint64 frame) {
    try {
        const int framesPerBlock = CreateBlockDecoder(format)->FramesPerBlock();
        // Negative frames count as 0. With 505 frames and 256 bytes per block, frame 1200 lies in
        // block 2: offset 512, first frame 1010.
        const qint64 block = std::max<qint64>(frame, 0) / framesPerBlock;
        return {block * format.nBlockAlign, block * framesPerBlock};
    } catch (const EError&) {
        return {};
    }
}

}  // namespace audiocodec

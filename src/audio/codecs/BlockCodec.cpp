/*
 * Cuts a stream arriving in pieces of any size into whole blocks for the codecs. Each call first
 * fills up the block left over in FPending, then passes further whole blocks straight from the
 * caller's buffer and keeps the rest. Between calls FPending holds less than one block; Flush
 * hands that rest to the codec and belongs after the last piece.
 */
#include "audio/codecs/BlockCodec.h"

TBlockEncoder::TBlockEncoder(TWaveFormat format, int framesPerBlock)
    : TAudioEncoder(std::move(format)), FFramesPerBlock(framesPerBlock) {}

QByteArray TBlockEncoder::Encode(std::span<const qint16> samples) {
    const size_t blockSamples = static_cast<size_t>(FFramesPerBlock) * Channels();
    QByteArray out;
    // First complete the block begun by an earlier call.
    if (!FPending.empty()) {
        // Cannot wrap below zero, since FPending is shorter than a block here. With 320-sample
        // blocks and 300 waiting, a piece of 50 gives 20 now and leaves 30 for the code below.
        const size_t take = std::min(blockSamples - FPending.size(), samples.size());
        FPending.insert(FPending.end(), samples.begin(), samples.begin() + take);
        samples = samples.subspan(take);
        if (FPending.size() < blockSamples) {
            return out;
        }
        EncodeBlock(FPending.data(), out);
        FPending.clear();
    }
    const size_t blocks = samples.size() / blockSamples;
    out.reserve(out.size() + static_cast<qsizetype>(blocks * Format().nBlockAlign));
    if (blocks > 0) {
        EncodeBlocks(samples.data(), blocks, out);
    }
    FPending.assign(samples.begin() + blocks * blockSamples, samples.end());
    return out;
}

void TBlockEncoder::EncodeBlocks(const qint16* samples, size_t blocks, QByteArray& out) {
    const size_t blockSamples = static_cast<size_t>(FFramesPerBlock) * Channels();
    for (size_t i = 0; i < blocks; ++i) {
        EncodeBlock(samples + i * blockSamples, out);
    }
}

QByteArray TBlockEncoder::Flush() {
    QByteArray out;
    if (FPending.empty()) {
        return out;
    }
    // A frame cut short by the caller is completed with silence: a file holds whole frames.
    const size_t channels = static_cast<size_t>(Channels());
    // Rounds up to whole frames: 5 stereo samples become (5 + 1) / 2 * 2 = 6. The result may fill
    // the block but not exceed it, as a block is itself whole frames.
    FPending.resize((FPending.size() + channels - 1) / channels * channels, 0);
    EncodeLastBlock(FPending, out);
    FPending.clear();
    return out;
}

TBlockDecoder::TBlockDecoder(TWaveFormat format, int framesPerBlock)
    : TAudioDecoder(std::move(format)), FFramesPerBlock(framesPerBlock) {}

std::vector<qint16> TBlockDecoder::Decode(QByteArrayView bytes) {
    // Must not be zero: the block count below divides by it.
    const qsizetype blockBytes = Format().nBlockAlign;
    std::vector<qint16> out;
    if (!FPending.isEmpty()) {
        const qsizetype take = std::min(blockBytes - FPending.size(), bytes.size());
        FPending.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (FPending.size() < blockBytes) {
            return out;
        }
        DecodeBlock(FPending.constData(), out);
        FPending.clear();
    }
    const qsizetype blocks = bytes.size() / blockBytes;
    out.reserve(out.size() + static_cast<size_t>(blocks) * FFramesPerBlock * Channels());
    if (blocks > 0) {
        DecodeBlocks(bytes.data(), static_cast<size_t>(blocks), out);
    }
    // A deep copy, so the caller may free its buffer once the call returns.
    FPending = bytes.sliced(blocks * blockBytes).toByteArray();
    return out;
}

void TBlockDecoder::DecodeBlocks(const char* bytes, size_t blocks, std::vector<qint16>& out) {
    for (size_t i = 0; i < blocks; ++i) {
        DecodeBlock(bytes + i * Format().nBlockAlign, out);
    }
}

// Unlike the encoder's, this rest is not padded here; the codec decides what a short block yields,
// and G.711 yields nothing.
std::vector<qint16> TBlockDecoder::Flush() {
    std::vector<qint16> out;
    if (!FPending.isEmpty()) {
        DecodeLastBlock(FPending, out);
        FPending.clear();
    }
    return out;
}

#pragma once

#include <vector>

#include "audio/codecs/AudioCodec.h"

// The block bookkeeping shared by every codec: the samples or bytes that do not fill a block
// wait here; a codec only turns one block into the other side.

class TBlockEncoder : public TAudioEncoder {
public:
    int FramesPerBlock() const override { return FFramesPerBlock; }
    QByteArray Encode(std::span<const qint16> samples) override;
    QByteArray Flush() override;

protected:
    TBlockEncoder(TWaveFormat format, int framesPerBlock);
    // One block of FramesPerBlock() * nChannels samples, appended to out.
    virtual void EncodeBlock(const qint16* samples, QByteArray& out) = 0;
    // Consecutive whole blocks; codecs whose block is a single frame do them in one pass.
    virtual void EncodeBlocks(const qint16* samples, size_t blocks, QByteArray& out);
    // The last, unfinished block: 1 to FramesPerBlock() frames (a partial frame is already
    // padded with silence).
    virtual void EncodeLastBlock(std::span<const qint16> samples, QByteArray& out) = 0;

    int Channels() const { return Format().nChannels; }

private:
    int FFramesPerBlock;
    std::vector<qint16> FPending;
};

class TBlockDecoder : public TAudioDecoder {
public:
    int FramesPerBlock() const override { return FFramesPerBlock; }
    std::vector<qint16> Decode(QByteArrayView bytes) override;
    std::vector<qint16> Flush() override;
    void Reset() override { FPending.clear(); }

protected:
    TBlockDecoder(TWaveFormat format, int framesPerBlock);
    // One block of nBlockAlign bytes, its samples appended to out.
    virtual void DecodeBlock(const char* block, std::vector<qint16>& out) = 0;
    // Consecutive whole blocks; codecs whose block is a single frame do them in one pass.
    virtual void DecodeBlocks(const char* bytes, size_t blocks, std::vector<qint16>& out);
    // A final block shorter than nBlockAlign; appends what samples it holds.
    virtual void DecodeLastBlock(QByteArrayView block, std::vector<qint16>& out) = 0;

public:
    // The sample frames a final block of `bytes` bytes (less than nBlockAlign) holds.
    virtual qint64 FramesInShortBlock(qsizetype bytes) const = 0;

protected:
    int Channels() const { return Format().nChannels; }

private:
    int FFramesPerBlock;
    QByteArray FPending;
};

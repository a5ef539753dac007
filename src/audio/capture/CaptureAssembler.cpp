/*
 * Cuts PCM that arrives in pieces of any length into encoded buffers of one size. Add joins the
 * piece to a kept odd byte, encodes the whole samples into FPending and lets TakeFull cut off the
 * full buffers; Finish flushes the encoder and hands on the remainder.
 */
#include "audio/capture/CaptureAssembler.h"

#include <cstring>

TCaptureAssembler::TCaptureAssembler(const TWaveFormat& format, int bufferSize)
    : FEncoder(CreateEncoder(format)) {
    const int block = format.nBlockAlign > 0 ? format.nBlockAlign : 1;
    // For example, 4000 bytes with 65-byte blocks give 4000 - 35 = 3965, which is 61 whole blocks.
    FCapacity = bufferSize - bufferSize % block;
    if (FCapacity < block) {
        FCapacity = block;
    }
}

std::vector<QByteArray> TCaptureAssembler::Add(const char* pcm, std::size_t bytes) {
    QByteArray samples = FOddByte;
    samples.append(pcm, static_cast<qsizetype>(bytes));
    FOddByte.clear();
    if (samples.size() % 2 != 0) {
        FOddByte = samples.right(1);
        samples.chop(1);
    }
    // QByteArray's storage is suitably aligned for 16-bit samples.
    const std::span<const qint16> view(reinterpret_cast<const qint16*>(samples.constData()),
                                       static_cast<std::size_t>(samples.size() / 2));
    FPending.append(FEncoder->Encode(view));
    std::vector<QByteArray> out;
    TakeFull(out);
    return out;
}

std::vector<QByteArray> TCaptureAssembler::Finish() {
    FOddByte.clear();
    FPending.append(FEncoder->Flush());
    std::vector<QByteArray> out;
    // The flushed block can bring FPending up to the capacity, so full buffers are cut off before
    // the shorter rest.
    TakeFull(out);
    if (!FPending.isEmpty()) {
        out.push_back(FPending);
        FPending.clear();
    }
    return out;
}

void TCaptureAssembler::TakeFull(std::vector<QByteArray>& out) {
    while (FPending.size() >= FCapacity) {
        out.push_back(FPending.left(FCapacity));
        FPending.remove(0, FCapacity);
    }
}

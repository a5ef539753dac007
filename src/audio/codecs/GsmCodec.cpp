// GSM 06.10 full-rate speech coding through libgsm, in the Microsoft GSM 6.10 framing of WAV
// files (tag 0x31): blocks of 65 bytes, each two 160-sample frames packed together (libgsm's
// WAV49 option), mono only. A block cannot be cut short, so the last one is filled up with
// silence.

#include <gsm.h>

#include "audio/codecs/Codecs.h"
#include "core/Error.h"

namespace {

constexpr int FramesPerGsmFrame = 160;
constexpr int GsmBlockBytes = 65;
constexpr int GsmFramesPerBlock = 2 * FramesPerGsmFrame;

// A libgsm coder state with WAV framing.
struct TGsmHandle {
    TGsmHandle() : Handle(gsm_create()) {
        if (!Handle) {
            throw EError(QStringLiteral("The GSM 6.10 coder cannot be created"));
        }
        int wav49 = 1;
        gsm_option(Handle, GSM_OPT_WAV49, &wav49);
    }
    ~TGsmHandle() { gsm_destroy(Handle); }
    TGsmHandle(const TGsmHandle&) = delete;
    TGsmHandle& operator=(const TGsmHandle&) = delete;

    gsm Handle;
};

class TGsmEncoder final : public TBlockEncoder {
public:
    explicit TGsmEncoder(const TWaveFormat& format) : TBlockEncoder(format, GsmFramesPerBlock) {}

protected:
    // The library writes 32 bytes for the first frame of a block and 33 for the second.
    void EncodeBlock(const qint16* samples, QByteArray& out) override {
        gsm_signal frame[GsmFramesPerBlock];
        std::copy(samples, samples + GsmFramesPerBlock, frame);
        const qsizetype at = out.size();
        out.resize(at + GsmBlockBytes);
        auto* bytes = reinterpret_cast<gsm_byte*>(out.data() + at);
        gsm_encode(FCoder.Handle, frame, bytes);
        gsm_encode(FCoder.Handle, frame + FramesPerGsmFrame, bytes + 32);
    }
    void EncodeLastBlock(std::span<const qint16> samples, QByteArray& out) override {
        qint16 block[GsmFramesPerBlock] = {};
        std::copy(samples.begin(), samples.end(), block);
        EncodeBlock(block, out);
    }

private:
    TGsmHandle FCoder;
};

class TGsmDecoder final : public TBlockDecoder {
public:
    explicit TGsmDecoder(const TWaveFormat& format)
        : TBlockDecoder(format, GsmFramesPerBlock), FCoder(std::make_unique<TGsmHandle>()) {}

    qint64 FramesInShortBlock(qsizetype) const override { return 0; }
    // After a seek the coder starts afresh at a block's first frame.
    void Reset() override {
        TBlockDecoder::Reset();
        FCoder = std::make_unique<TGsmHandle>();
    }

protected:
    // The library reads 33 bytes for the first frame of a block and 32 for the second; a
    // damaged frame decodes to silence.
    void DecodeBlock(const char* block, std::vector<qint16>& out) override {
        gsm_byte bytes[GsmBlockBytes];
        std::copy(block, block + GsmBlockBytes, bytes);
        gsm_signal frame[GsmFramesPerBlock] = {};
        if (gsm_decode(FCoder->Handle, bytes, frame) < 0) {
            std::fill(frame, frame + FramesPerGsmFrame, 0);
        }
        if (gsm_decode(FCoder->Handle, bytes + 33, frame + FramesPerGsmFrame) < 0) {
            std::fill(frame + FramesPerGsmFrame, frame + GsmFramesPerBlock, 0);
        }
        out.insert(out.end(), frame, frame + GsmFramesPerBlock);
    }
    void DecodeLastBlock(QByteArrayView, std::vector<qint16>&) override {}

private:
    std::unique_ptr<TGsmHandle> FCoder;
};

void Check(const TWaveFormat& format) {
    codeccheck::CheckCommon(format);
    if (format.nChannels != 1) {
        codeccheck::Unsupported(format, QStringLiteral("%1 channels").arg(format.nChannels));
    }
    if (format.nBlockAlign != GsmBlockBytes) {
        codeccheck::Unsupported(format,
                                QStringLiteral("a block of %1 bytes").arg(format.nBlockAlign));
    }
    if (format.cbSize() >= 2 && format.ExtraWord(0) != GsmFramesPerBlock) {
        codeccheck::Unsupported(format,
                                QStringLiteral("%1 samples per block").arg(format.ExtraWord(0)));
    }
}

}  // namespace

namespace gsm610 {

TWaveFormat Format(quint32 samplesPerSec) {
    TWaveFormat format;
    format.wFormatTag = wavetag::Gsm610;
    format.nChannels = 1;
    format.nSamplesPerSec = samplesPerSec;
    format.nBlockAlign = GsmBlockBytes;
    format.nAvgBytesPerSec = samplesPerSec * GsmBlockBytes / GsmFramesPerBlock;
    format.wBitsPerSample = 0;
    format.SetExtraWord(0, GsmFramesPerBlock);
    return format;
}

std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format) {
    Check(format);
    return std::make_unique<TGsmEncoder>(format);
}

std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format) {
    Check(format);
    return std::make_unique<TGsmDecoder>(format);
}

}  // namespace gsm610

/*
 * Lists the sound formats on offer for each tag, with a readable text for each format. KnownTags
 * holds the fixed tags, FormatsOf builds the formats of one tag and channel count, and Formats
 * stores them with their texts in FFormats. Formats returns a reference to that list and clears it
 * on the next call, so a caller must not hold on to an entry beyond that.
 */
#include "audio/codecs/AudioCompressMan.h"

#include <algorithm>

#include "audio/codecs/Codecs.h"

namespace {

// The tags in the order the drivers are listed, with the drivers' names.
const QList<TAudioCompressMan::TTagEntry>& KnownTags() {
    // Built on the first call and shared afterwards; FormatTags hands out a copy kept in FTags.
    static const QList<TAudioCompressMan::TTagEntry> tags{
        {QStringLiteral("PCM"), wavetag::Pcm},
        {QStringLiteral("IMA ADPCM"), wavetag::ImaAdpcm},
        {QStringLiteral("CCITT A-Law"), wavetag::ALaw},
        {QStringLiteral("CCITT u-Law"), wavetag::MuLaw},
        {QStringLiteral("GSM 6.10"), wavetag::Gsm610},
    };
    return tags;
}

// The rates each driver offers, as the standard drivers do.
const std::vector<quint32> PcmRates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
// Used for all tags but PCM, so a rate added here appears under ADPCM, both G.711 laws and GSM
// 6.10.
const std::vector<quint32> CodecRates{8000, 11025, 22050, 44100};

TWaveFormat G711Format(quint16 tag, quint32 rate, quint16 channels) {
    TWaveFormat format;
    format.wFormatTag = tag;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    // One byte per sample makes a block a single frame: stereo at 8000 samples per second has
    // 2-byte blocks and 16000 bytes per second.
    format.nBlockAlign = channels;
    format.nAvgBytesPerSec = rate * channels;
    format.wBitsPerSample = 8;
    return format;
}

std::vector<TWaveFormat> FormatsOf(quint16 tag, quint16 channels) {
    std::vector<TWaveFormat> formats;
    switch (tag) {
        case wavetag::Pcm:
            for (const quint32 rate : PcmRates) {
                // Each rate gives an 8-bit entry followed by a 16-bit one, so the 7 rates make 14
                // formats.
                formats.push_back(TWaveFormat::Pcm(rate, channels, 8));
                formats.push_back(TWaveFormat::Pcm(rate, channels, 16));
            }
            break;
        case wavetag::ImaAdpcm:
            for (const quint32 rate : CodecRates) {
                formats.push_back(imaadpcm::Format(rate, channels));
            }
            break;
        case wavetag::ALaw:
        case wavetag::MuLaw:
            for (const quint32 rate : CodecRates) {
                formats.push_back(G711Format(tag, rate, channels));
            }
            break;
        case wavetag::Gsm610:
            // The GSM coder is mono only.
            if (channels == 1) {
                // gsm610::Format takes no channel count; a request for stereo gets an empty list
                // rather than mono formats.
                for (const quint32 rate : CodecRates) {
                    formats.push_back(gsm610::Format(rate));
                }
            }
            break;
        // An unknown tag gives an empty list, not an error.
        default:
            break;
    }
    return formats;
}

// The largest record: 18 bytes and the longest extra bytes of any listed format.
int LargestRecord() {
    int largest = 18;
    // Every known tag lists formats for one channel, GSM 6.10 included, so asking for mono leaves
    // no tag out.
    for (const auto& tag : KnownTags()) {
        for (const TWaveFormat& format : FormatsOf(tag.Tag, 1)) {
            largest = std::max(largest, 18 + format.cbSize());
        }
    }
    return largest;
}

}  // namespace

const QList<TAudioCompressMan::TTagEntry>& TAudioCompressMan::FormatTags() {
    FTags = KnownTags();
    return FTags;
}

const std::vector<std::unique_ptr<TAudioCompressMan::TFormatEntry>>& TAudioCompressMan::Formats(
    quint16 tag, quint16 channels) {
    FFormats.clear();
    // The size covers all tags, not just the requested one, so it is the same for every call, even
    // when the list stays empty.
    FMaxFormatSize = std::max(LargestRecord(), 18);
    // The drivers list mono and stereo formats.
    if (channels == 1 || channels == 2) {
        for (TWaveFormat& format : FormatsOf(tag, channels)) {
            // The elements of a braced list are evaluated from left to right, so FormatText reads
            // the format before it is moved into the entry. Changing their order would describe a
            // moved-from format.
            FFormats.push_back(std::make_unique<TFormatEntry>(
                TFormatEntry{FormatText(format), std::move(format)}));
        }
    }
    return FFormats;
}

QString TAudioCompressMan::FormatText(const TWaveFormat& format) {
    const QString channels = format.nChannels == 1 ? QStringLiteral("Mono")
                             : format.nChannels == 2
                                 ? QStringLiteral("Stereo")
                                 : QStringLiteral("%1 Channels").arg(format.nChannels);
    // The remainder is padded to three digits: 11025 gives "11.025 kHz", where an unpadded 25
    // would read as 11.25.
    const QString rate = QStringLiteral("%1.%2 kHz")
                             .arg(format.nSamplesPerSec / 1000)
                             .arg(format.nSamplesPerSec % 1000, 3, 10, QLatin1Char('0'));
    // A format without a sample size (GSM 6.10) names none.
    if (format.wBitsPerSample == 0) {
        return QStringLiteral("%1, %2").arg(rate, channels);
    }
    return QStringLiteral("%1, %2 Bit, %3").arg(rate).arg(format.wBitsPerSample).arg(channels);
}

/*
 * Builds wave format descriptions for IMA ADPCM and G.711 and gathers them with PCM ones into one
 * named list, which parameterized tests index by position.
 */
#pragma once

#include <QString>

#include "audio/codecs/WaveFormat.h"

// The mono formats the recording tests go through, as the format lists offer them.
namespace testformats {

inline TWaveFormat ImaAdpcm(quint32 rate) {
    TWaveFormat format;
    format.wFormatTag = wavetag::ImaAdpcm;
    format.nChannels = 1;
    format.nSamplesPerSec = rate;
    // Higher rates take larger blocks: 8000 gives 256 bytes, 22050 gives 512.
    format.nBlockAlign = rate <= 11025 ? 256 : rate <= 22050 ? 512 : 1024;
    format.wBitsPerSample = 4;
    // The 4-byte block header holds the first sample, and each later byte holds two: 256 bytes
    // give 252 * 2 + 1 = 505.
    const quint16 samplesPerBlock = static_cast<quint16>((format.nBlockAlign - 4) * 2 + 1);
    // Integer division rounds down: 8000 * 256 / 505 gives 4055.
    format.nAvgBytesPerSec = rate * format.nBlockAlign / samplesPerBlock;
    format.SetExtraWord(0, samplesPerBlock);
    return format;
}

inline TWaveFormat G711(quint16 tag, quint32 rate) {
    TWaveFormat format;
    format.wFormatTag = tag;
    format.nChannels = 1;
    format.nSamplesPerSec = rate;
    format.nAvgBytesPerSec = rate;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    return format;
}

struct TNamedFormat {
    QString Name;
    TWaveFormat Format;
};

inline std::vector<TNamedFormat> RecordingFormats() {
    return {{"Pcm16_22050", TWaveFormat::Pcm(22050, 1, 16)},
            {"Pcm8_8000", TWaveFormat::Pcm(8000, 1, 8)},
            {"Pcm16_44100", TWaveFormat::Pcm(44100, 1, 16)},
            {"ImaAdpcm_8000", ImaAdpcm(8000)},
            {"ImaAdpcm_22050", ImaAdpcm(22050)},
            {"ALaw_8000", G711(wavetag::ALaw, 8000)},
            {"MuLaw_11025", G711(wavetag::MuLaw, 11025)}};
}

}  // namespace testformats

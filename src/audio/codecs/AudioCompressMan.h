#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "audio/codecs/WaveFormat.h"

// The format tags and formats the codec layer offers, listed as the system's compression
// drivers name them, for the options dialog's "Формат" and "Настройки формату" lists.
class TAudioCompressMan {
public:
    // A format tag: its driver's name ("IMA ADPCM", "PCM" ...) and number.
    struct TTagEntry {
        QString Name;
        quint16 Tag = 0;
    };
    // A format of a tag: its text ("8.000 kHz, 4 Bit, Mono") and its own record.
    struct TFormatEntry {
        QString Name;
        TWaveFormat Format;
    };

    // Refills the tag list with every tag the codec layer encodes and decodes.
    const QList<TTagEntry>& FormatTags();
    // Refills the format list with the formats of `tag` having `channels` channels, in the
    // drivers' order (rising rate, then rising bits). Refilling frees the records of the last
    // list: nobody may keep a pointer into it across a refill.
    const std::vector<std::unique_ptr<TFormatEntry>>& Formats(quint16 tag, quint16 channels);

    // The largest wave format record any codec of the layer uses, but at least 18 bytes.
    int MaxFormatSize() const { return FMaxFormatSize; }

    // The drivers' text of a format: rate in kHz with three decimals, bits (when the format
    // has a sample size), channels: "8.000 kHz, 4 Bit, Mono", "8.000 kHz, Mono".
    static QString FormatText(const TWaveFormat& format);

private:
    int FMaxFormatSize = 18;
    QList<TTagEntry> FTags;
    std::vector<std::unique_ptr<TFormatEntry>> FFormats;
};

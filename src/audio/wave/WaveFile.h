#pragma once

#include <QString>
#include <QtGlobal>

#include "audio/codecs/WaveFormat.h"
#include "core/DateTime.h"

// One segment (phonogram) of a recording, written as a RIFF/WAVE file:
//
//   0       "RIFF", then the RIFF size 20 + F + D (four spaces until the first sound block)
//   8       "WAVE" "fmt ", then F: 16 for PCM, else 18 + cbSize
//   20      the first F bytes of the wave format record
//   20 + F  "data", then D, the sound bytes so far (four spaces until the first sound block)
//   28 + F  the sound bytes, as captured, in the file's format
//
// No other chunk is written. The caller keeps the running total D and calls UpdateSizes after
// every Append, so that the file on disk is complete and playable after every block. The RIFF
// size is 32 bits, so D has a ceiling: before a block that would pass it, the caller closes the
// segment and goes on in a new one (Fits). Every write is checked: a failure raises EFileError
// naming the file, and a block written in part is taken off again.
class TWaveFile {
public:
    // Creates (or replaces) the file for this writer alone and writes its header; a file
    // another writer holds open is an error. The format is copied, so the writer does not
    // depend on the list it was chosen from. `maxDataBytes` lowers the ceiling of D below what
    // the header can state (a test's small segments); it is never raised above it.
    TWaveFile(const QString& fileName, const TWaveFormat& format,
              qint64 maxDataBytes = NoDataLimit);
    // Closes the file; nothing is written, the sizes being current already.
    ~TWaveFile();
    TWaveFile(const TWaveFile&) = delete;
    TWaveFile& operator=(const TWaveFile&) = delete;

    // Writes the bytes at the end of the file.
    void Append(const void* data, qint64 count);
    // Rewrites the RIFF size (20 + F + D) and the data size (D).
    void UpdateSizes(qint64 totalBytes);
    // True when `count` more bytes after `totalBytes` keep D within the ceiling, so that every
    // player sees them. A segment that holds nothing yet takes any block: blocks are not split.
    bool Fits(qint64 totalBytes, qint64 count) const;
    // The ceiling of D: 4 GiB - 1 less the header's 20 + F, or the lower limit given.
    qint64 MaxDataBytes() const { return FMaxDataBytes; }

    const TWaveFormat& Format() const { return FFormat; }
    // 28 + F: the header's length.
    qint64 HeaderLength() const;

    // "channel NN YYYY_MM_DD hh-mm-ss.wav" from a channel number and a local date-time, the
    // numbers padded with zeros: "channel 01 2005_03_14 09-05-07.wav".
    static QString SegmentFileName(int channel, TDateTime dateTime);
    // The segment name for `dateTime`, or for the first later second whose name no file in
    // `folder` has: a segment started within the second of the one before it must not replace
    // that one's file.
    static QString FreeSegmentFileName(const QString& folder, int channel, TDateTime dateTime);
    // Creates a segment folder with any missing parents; EError "Не удалось создать каталог
    // «folder»: reason" (folders::Create).
    static void CreateSegmentFolder(const QString& folder);
    // What the user is told when a recording stops because the disk is full: where the sound
    // recorded up to then lies (the segment folder and the segment being written).
    static QString DiskFullNotice(const QString& folder, const QString& segmentName);

    static constexpr qint64 NoDataLimit = -1;

private:
    void Write(const void* data, qint64 count);
    void WriteAt(qint64 offset, quint32 value);

    // The open file, closed with its owner (also when the constructor fails half-way).
    struct THandle {
        int Fd = -1;
        ~THandle();
    };

    TWaveFormat FFormat;
    qint64 FMaxDataBytes = 0;
    QString FFileName;
    THandle FHandle;
};

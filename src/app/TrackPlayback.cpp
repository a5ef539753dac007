/*
 * Maps between positions on a whole session track and places in its separate sound files, and
 * drives the player accordingly. PlayAt and FollowSegments both start sound through PlayFile,
 * which turns player failures into EError. No state is kept here: the current phonogram is found
 * anew from the player's file name.
 */
#include "app/TrackPlayback.h"

#include <QFileInfo>
#include <algorithm>

#include "audio/playback/SimplePlayer.h"
#include "core/Error.h"
#include "core/FileNames.h"
#include "session/Meeting.h"
#include "session/Util.h"

namespace trackplayback {
namespace {

// The session lists bare file names while the player holds a full path, so the folder is cut off
// before comparing.
QString FileNameOnly(const QString& path) {
    return QFileInfo(path).fileName();
}

void Check(TSimplePlayer& player, int result) {
    if (result != 0) {
        throw EError(player.LastErrorText());
    }
}

// Opens the file unless the player holds it, then plays it from `offset`.
void PlayFile(TSimplePlayer& player, const QString& path, qint32 offset) {
    // The full path is compared, so a file of the same name in another session's folder is still
    // opened.
    if (player.FileName() != path) {
        player.SetFileName(path);
        Check(player, player.Open());
    }
    Check(player, player.PlayFrom(offset));
}

}  // namespace

int PlayAt(TSimplePlayer& player, const TMeeting& meeting, qint32 position) {
    const auto place = meeting.PositionToPhonogram(position);
    // A position with no phonogram leaves the name empty; the path is then just the folder, and
    // the warning below covers this too.
    const QString file = place ? place->FileName : QString();
    const qint32 offset = place ? place->Offset : 0;
    // The name comes from the session file: a name that leads out of the session folder is no
    // phonogram of it.
    const QString path = meeting.FolderPath() + file;
    if (!IsPlainFileName(file) || !QFileInfo(path).isFile()) {
        TUtil::ShowWarning(QStringLiteral("Фонограма відсутня"));
        return -1;
    }
    PlayFile(player, path, offset);
    return 0;
}

qint32 TrackPosition(TSimplePlayer& player, const TMeeting& meeting) {
    const QString current = FileNameOnly(player.FileName());
    qint64 before = 0;
    for (int i = 0; i < meeting.PhonogramCount(); ++i) {
        const TPhonogram phonogram = meeting.Phonograms(i);
        if (phonogram.FileName == current) {
            // With phonograms of 60 000 and 30 000 ms, 5 000 ms into the second gives 65 000, and
            // 31 000 ms gives 90 000.
            const qint64 within = std::min<qint64>(player.PositionInMS(), phonogram.Duration);
            return static_cast<qint32>(before + within);
        }
        before += phonogram.Duration;
    }
    return static_cast<qint32>(before + player.PositionInMS());
}

qint32 StartPosition(const TMeeting& meeting, qint32 position) {
    // A 60 000 ms track gives 59 000. Asked for 59 000 with entries at 20 000 and 59 500, the
    // search passes over the later one and returns 20 000.
    const qint64 lastSound = meeting.TotalDuration() - kEndOfTrackMs;
    if (position < lastSound) {
        return position;
    }
    for (int i = meeting.LabelCount() - 1; i >= 0; --i) {
        const qint32 entry = meeting.LabelPosition(i);
        if (entry < lastSound) {
            return std::max(entry, 0);
        }
    }
    return 0;
}

bool IsNearPosition(qint32 p, qint32 q) {
    return p <= q && q <= p + 900;
}

void FollowSegments(TSimplePlayer& player, const TMeeting& meeting) {
    if (player.Status() != u"stopped") {
        return;
    }
    const QString current = FileNameOnly(player.FileName());
    // Searching from the end makes a name listed twice continue after its last place, so playback
    // moves forward and cannot circle.
    for (int k = meeting.PhonogramCount() - 1; k >= 0; --k) {
        if (meeting.Phonograms(k).FileName != current) {
            continue;
        }
        if (k + 1 < meeting.PhonogramCount()) {
            // As for PlayAt: only a file of the session folder is played.
            const QString next = meeting.Phonograms(k + 1).FileName;
            if (IsPlainFileName(next)) {
                PlayFile(player, meeting.FolderPath() + next, 0);
            }
        }
        return;
    }
}

}  // namespace trackplayback

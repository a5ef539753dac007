#pragma once

#include <QString>
#include <QStringList>

#include "archive/ArchiveUi.h"
#include "platform/disc/DiscBurner.h"

// The settings a copy to disc works with; the program reads them from its settings.
struct TCdCopySettings {
    // True: the files are gathered in the burn area and burned onto the disc in Burner's drive.
    // False: they are copied into CdDir (a packet-writing drive, a folder of the archive).
    bool SystemCopyCd = false;
    QString CdDir;
    // The program's folder, which holds the reader program and the autorun files.
    QString ExeDir;
    TDiscBurner Burner;
};

// The disc archive: copying sessions to an archive disc with the reader program, and deleting
// archived sessions after their storage period.
class TCdArchive {
public:
    explicit TCdArchive(TArchiveUi& ui) : FUi(ui) {}

    // Copies the sessions (session file paths, in order) with their protocols and segment folders
    // and the reader program to disc; a session that does not lie on a CD gets its ".cd" marker
    // once the copy succeeded, and the burn area is emptied after a disc was written. False when
    // the procedure stopped (a warning was shown, the user cancelled, the copy or the burn
    // failed); no marker is written then, and what was staged for burning stays. EError when the
    // reader program is not in settings.ExeDir: nothing is copied then.
    bool CopySessionsToCd(const QStringList& sessionFiles, bool autorun,
                          const TCdCopySettings& settings);

    // Offers the sessions in folder that carry a marker (markerPattern, "*.cd") and were last
    // changed more than storagePeriodDays ago (fractions of days count) for deletion, with their
    // markers, protocols and segment folders. A session changed after its marker was written is
    // not archived and never offered. True when they were deleted; false when there were none,
    // the user kept them or the delete failed.
    bool CleanArchive(const QString& folder, int storagePeriodDays,
                      const QString& markerPattern = QStringLiteral("*.cd"));

private:
    bool EmptyBurnArea(const QString& area);
    bool DiscHasRoom(const TDiscBurner& burner, qint64 neededBytes);
    void WriteMarkers(const QStringList& sessionFiles);

    TArchiveUi& FUi;
};

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/disc/DiscMedia.h"

// Told while a burn runs.
class TBurnObserver {
public:
    virtual ~TBurnObserver() = default;
    virtual void BurnStarted(const QString& drive) {}
    // Percentage written so far, 0 to 100.
    virtual void BurnProgress(double percent) = 0;
    // Called several times a second while the disc is written; a window processes its events.
    virtual void BurnWaiting() {}
    virtual void BurnFinished(bool succeeded) {}
};

struct TBurnResult {
    int ExitCode = -1;  // 0 when the disc was written
    QString Message;    // why it was not, in xorriso's words
    bool Succeeded() const { return ExitCode == 0; }
};

// Writing discs through xorriso. The drive is a setting of the computer: an optical device such
// as "/dev/sr0", or "stdio:/path/image.iso", a file standing for a disc. Files to be burned are
// first gathered in the burn area, a folder of the user's that is written to the disc as its
// root; a disc that already holds data gets them as a new session.
class TDiscBurner {
public:
    // The capacity assumed for a pseudo-drive: an 80-minute CD-R.
    static constexpr qint64 kCdBlocks = 360000;
    // The longest name a disc keeps whole for systems that read only its Joliet names (Windows):
    // longer names are cut there, so that "S.tvr" and its folder "S.dir" no longer pair.
    static constexpr int kJolietNameLength = 103;

    explicit TDiscBurner(QString drive = QString(), qint64 pseudoDiscBlocks = kCdBlocks)
        : FDrive(std::move(drive)), FPseudoDiscBlocks(pseudoDiscBlocks) {}

    const QString& Drive() const { return FDrive; }
    // True when the drive is a file standing for a disc rather than an optical device.
    bool IsPseudoDrive() const;

    // The first optical drive of the machine ("/dev/sr0"); empty when it has none. The default
    // of the drive setting.
    static QString FirstOpticalDrive();

    // The folder whose contents are burned: TAVRIN_BURN_AREA, else "tavrin/burn" in the user's
    // data folder. Not created here.
    static QString BurnArea();

    // This computer can write discs at all: xorriso is installed. The default of the setting
    // that chooses burning over copying to a folder.
    static bool BurningInstalled();
    // The names in folder, as paths relative to it, that are longer than kJolietNameLength.
    static QStringList NamesTooLongForJoliet(const QString& folder);

    // Burning is possible: xorriso is installed and a drive is set.
    bool Equipped() const;
    // The disc in the drive; none when the drive cannot be reached at all (no such device, no
    // access). Other failures of the query are EError with xorriso's message.
    std::optional<TDiscMedia> QueryMedia() const;
    // Writes the contents of folder to the disc, reporting progress; blocks until xorriso ends.
    TBurnResult StartBurn(const QString& folder, TBurnObserver& observer) const;

private:
    QString FDrive;
    qint64 FPseudoDiscBlocks;
};

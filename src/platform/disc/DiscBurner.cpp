/*
 * Finds a drive, inspects its disc and writes a folder to it, leaving the work on the disc to
 * xorriso. QueryMedia and StartBurn each make one blocking xorriso run on FDrive; the first hands
 * the output to discreport::ParseToc, the second passes each line through ParseWritingProgress to
 * the observer. A failed query throws or yields none, while a failed exit of the burn comes back
 * as a TBurnResult with a message.
 */
#include "platform/disc/DiscBurner.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

#include "core/Error.h"
#include "platform/disc/Xorriso.h"

// Whatever does not begin with "/dev/" counts as a file, and so does "stdio:/dev/sr0", because the
// prefix is tested first.
bool TDiscBurner::IsPseudoDrive() const {
    return FDrive.startsWith(QStringLiteral("stdio:")) ||
           !FDrive.startsWith(QStringLiteral("/dev/"));
}

QString TDiscBurner::FirstOpticalDrive() {
    // QDir::System is needed because device nodes are not regular files. Names sort as text, so
    // "sr10" would come before "sr2".
    const QStringList drives =
        QDir(QStringLiteral("/dev"))
            .entryList({QStringLiteral("sr[0-9]*")}, QDir::System, QDir::Name);
    return drives.isEmpty() ? QString() : QStringLiteral("/dev/") + drives.first();
}

QString TDiscBurner::BurnArea() {
    const QString overridden = qEnvironmentVariable("TAVRIN_BURN_AREA");
    if (!overridden.isEmpty()) {
        return QDir::cleanPath(overridden);
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavrin/burn");
}

bool TDiscBurner::BurningInstalled() {
    return !xorriso::Program().isEmpty();
}

QStringList TDiscBurner::NamesTooLongForJoliet(const QString& folder) {
    // Joliet counts UTF-16 code units, as QString does.
    QStringList tooLong;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Only the last path component is measured, for folders as well as files: 103 units pass,
        // 104 are listed.
        if (it.fileName().size() > kJolietNameLength) {
            tooLong << root.relativeFilePath(it.filePath());
        }
    }
    tooLong.sort();
    return tooLong;
}

bool TDiscBurner::Equipped() const {
    return !FDrive.isEmpty() && BurningInstalled();
}

std::optional<TDiscMedia> TDiscBurner::QueryMedia() const {
    // A drive loads and reads a disc in well under two minutes; one that takes longer hangs.
    constexpr int kQueryTimeoutMs = 120'000;
    const xorriso::TRunResult run =
        xorriso::Run({QStringLiteral("-outdev"), FDrive, QStringLiteral("-toc")}, nullptr, nullptr,
                     kQueryTimeoutMs);
    if (run.ExitCode != xorriso::kSuccess) {
        // The failure text tells an unreachable drive from other errors; the lines are joined
        // because the phrase may stand in any of them.
        if (run.Lines.join(u'\n').contains(QStringLiteral("Cannot acquire drive"))) {
            return std::nullopt;
        }
        throw EError(
            QStringLiteral("Не вдалося опитати пристрій %1:\n%2").arg(FDrive, run.FailureText()));
    }
    return discreport::ParseToc(
        run.Lines, IsPseudoDrive() ? std::optional<qint64>(FPseudoDiscBlocks) : std::nullopt);
}

TBurnResult TDiscBurner::StartBurn(const QString& folder, TBurnObserver& observer) const {
    if (!Equipped()) {
        // Returned before BurnStarted, so the observer hears nothing of a burn that cannot begin.
        return {-1, QStringLiteral("Не задано пристрій запису або не встановлено xorriso")};
    }
    observer.BurnStarted(FDrive);
    // -dev reads what the disc holds and adds a session to it; Rock Ridge keeps the reader
    // program executable, Joliet gives other systems the names, whole up to
    // kJolietNameLength characters with long Joliet names rather than the standard 64.
    const QStringList arguments = {
        QStringLiteral("-dev"),        FDrive,
        QStringLiteral("-joliet"),     QStringLiteral("on"),
        QStringLiteral("-compliance"), QStringLiteral("joliet_long_names"),
        QStringLiteral("-volid"),      QStringLiteral("TAVRIN"),
        QStringLiteral("-map"),        QDir(folder).absolutePath(),
        QStringLiteral("/"),           QStringLiteral("-commit"),
        QStringLiteral("-end")};
    // No timeout is passed, unlike in QueryMedia: the default of -1 lets a burn take as long as it
    // needs.
    const xorriso::TRunResult run = xorriso::Run(
        arguments,
        [&observer](const QString& line) {
            if (const auto percent = discreport::ParseWritingProgress(line)) {
                observer.BurnProgress(*percent);
            }
        },
        [&observer]() { observer.BurnWaiting(); });
    TBurnResult result{run.ExitCode, QString()};
    if (result.Succeeded()) {
        // The last progress line may report less than 100, so success completes the bar here.
        observer.BurnProgress(100);
    } else {
        result.Message = QStringLiteral("Не вдалося записати диск у пристрої %1:\n%2")
                             .arg(FDrive, run.FailureText());
    }
    observer.BurnFinished(result.Succeeded());
    return result;
}

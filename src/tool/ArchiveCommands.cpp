// archive copy / clean: the disc archive without windows, for administrators who archive from a
// script. The procedures are the program's own; their questions are answered by flags, their
// messages and progress go to standard error.

#include <QFileInfo>
#include <cstdio>

#include "archive/CdArchive.h"
#include "session/Util.h"
#include "tool/Command.h"

namespace {

// The line is written as UTF-8 bytes with its own line feed, whatever the locale of the terminal
// or log.
void PrintErr(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Questions answered from the command line: --yes answers OK, --overwrite replaces existing
// files; without them the safe answer is Cancel, which copies or deletes nothing more.
class TToolArchiveUi : public TArchiveUi, public TFileOpObserver, public TBurnObserver {
public:
    // Both answers are fixed for the whole run: FYes decides Confirm and ConfirmDeletion,
    // FOverwrite decides AskOverwrite.
    TToolArchiveUi(bool yes, bool overwrite) : FYes(yes), FOverwrite(overwrite) {}

    // Set by ShowWarning and ShowError and not cleared here; Clean turns it into exit code 1,
    // while Copy goes by the result of CopySessionsToCd.
    bool FailureShown = false;

    void ShowWarning(const QString& text) override {
        FailureShown = true;
        PrintErr(QStringLiteral("Попередження: %1").arg(text));
    }
    bool Confirm(const QString& text) override {
        // The question is printed together with the answer given, so a script's log shows why a
        // run went on or stopped.
        PrintErr(QStringLiteral("Запит: %1 %2")
                     .arg(text, FYes ? QStringLiteral("OK (--yes)")
                                     : QStringLiteral("Відміна (без --yes)")));
        return FYes;
    }
    // Without --yes the answer is Cancel already.
    bool ConfirmDeletion(const QString& text) override { return Confirm(text); }
    // File and burn progress come to this same object, so both share FAction and FLastStep; Begin
    // and BurnStarted must reset them before their first report.
    TFileOpObserver& FileProgress() override { return *this; }
    TBurnObserver& BurnProgress() override { return *this; }

    void Begin(TFileOpKind kind, const TFileOpProgress&) override {
        FAction =
            kind == TFileOpKind::Copy ? QStringLiteral("Копіювання") : QStringLiteral("Вилучення");
        // No step is ever -1, so the first report after this is printed even at 0 percent.
        FLastStep = -1;
    }
    void Progress(const TFileOpProgress& p) override {
        // Bytes decide the percentage; with no bytes to count the files do, and with neither it is
        // 100, which avoids a division by zero. Multiplying first keeps the integer result: 512 of
        // 2048 bytes gives 51200 / 2048 = 25, where dividing first would give 0.
        const qint64 done = p.BytesTotal > 0   ? p.BytesDone * 100 / p.BytesTotal
                            : p.FilesTotal > 0 ? qint64(p.FilesDone) * 100 / p.FilesTotal
                                               : 100;
        Report(FAction, static_cast<int>(done),
               QStringLiteral(" (%1 з %2 файлів)").arg(p.FilesDone).arg(p.FilesTotal),
               p.FilesDone == p.FilesTotal);
    }
    TOverwriteAnswer AskOverwrite(const QString& destination) override {
        PrintErr(QStringLiteral("Запит: файл «%1» вже існує. %2")
                     .arg(destination, FOverwrite ? QStringLiteral("Замінити всі (--overwrite)")
                                                  : QStringLiteral("Відміна (без --overwrite)")));
        // YesToAll covers the files that follow too, as --overwrite is given once for the whole
        // copy.
        return FOverwrite ? TOverwriteAnswer::YesToAll : TOverwriteAnswer::Cancel;
    }
    void ShowError(const QString& message) override {
        FailureShown = true;
        PrintErr(QStringLiteral("Помилка: %1").arg(message));
    }

    void BurnStarted(const QString& drive) override {
        FAction = QStringLiteral("Запис диска %1").arg(drive);
        FLastStep = -1;
    }
    void BurnProgress(double percent) override {
        // The fraction is cut off, so 99.9 is reported as 99 and only a value of 100 or more
        // counts as the last report.
        Report(FAction, static_cast<int>(percent), QString(), percent >= 100);
    }

private:
    // One line per tenth done, and the last one, so a log stays readable.
    void Report(const QString& action, int percent, const QString& detail, bool last) {
        // 37 percent is step 3, so 38 and 39 print nothing and 40 prints again as step 4. The last
        // report has its own step 11, because a plain 100 percent is step 10 and could already
        // have been printed before the final file was counted.
        const int step = last ? 11 : percent / 10;
        if (step == FLastStep) {
            return;
        }
        FLastStep = step;
        // QString::arg has no "%%" escape: the first sign stays as the percent sign and "%3" takes
        // the detail, as in "37% (3 з 8 файлів)".
        PrintErr(QStringLiteral("%1: %2%%3").arg(action).arg(percent).arg(detail));
    }

    bool FYes;
    bool FOverwrite;
    QString FAction;
    int FLastStep = -1;
};

// Takes the flags and options first and reads what remains as session paths. Every check is made
// before CopySessionsToCd is called, so a wrong argument or a missing session leaves nothing half
// copied.
int Copy(ToolArgs& args) {
    const bool autorun = args.TakeFlag(QStringLiteral("--autorun"));
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    const bool overwrite = args.TakeFlag(QStringLiteral("--overwrite"));
    const auto drive = args.TakeOption(QStringLiteral("--drive"));
    const auto folder = args.TakeOption(QStringLiteral("--folder"));
    const auto blocks = args.TakeOption(QStringLiteral("--disc-blocks"));
    // Equal means both were given or neither; past this check exactly one of them holds a value,
    // which the final message relies on.
    if (drive.has_value() == folder.has_value()) {
        throw EUsage(QStringLiteral("give either --drive or --folder"));
    }
    qint64 discBlocks = TDiscBurner::kCdBlocks;
    if (blocks) {
        bool ok = false;
        discBlocks = blocks->toLongLong(&ok);
        // toLongLong reports text that is no whole number through ok, and zero or a negative size
        // is refused as well.
        if (!ok || discBlocks <= 0) {
            throw EUsage(QStringLiteral("--disc-blocks needs a positive number"));
        }
    }
    QStringList sessions;
    for (const QString& session : args.Rest(1)) {
        // A script that names a missing session must hear of it, not get a disc without it.
        if (!QFileInfo(session).isFile()) {
            throw EError(QStringLiteral("Файлу засідання «%1» немає").arg(session));
        }
        sessions << QFileInfo(session).absoluteFilePath();
    }

    TCdCopySettings settings;
    // The target is chosen here: with --drive this is true and CdDir is empty, with --folder it is
    // false and the burner gets an empty drive name.
    settings.SystemCopyCd = drive.has_value();
    settings.CdDir = folder.value_or(QString());
    settings.ExeDir = TUtil::ExeDir();
    settings.Burner = TDiscBurner(drive.value_or(QString()), discBlocks);
    TToolArchiveUi ui(yes, overwrite);
    if (!TCdArchive(ui).CopySessionsToCd(sessions, autorun, settings)) {
        PrintErr(QStringLiteral("Засідання не скопійовано"));
        return 1;
    }
    PrintLine(QStringLiteral("Скопійовано засідань: %1 → %2")
                  .arg(sessions.size())
                  .arg(drive ? *drive : *folder));
    return 0;
}

// Deletes through CleanArchive, with the user's questions answered by --yes alone; the folder must
// exist, and a file of that name is refused.
int Clean(ToolArgs& args) {
    const bool yes = args.TakeFlag(QStringLiteral("--yes"));
    int days = 5;  // the storage period a new installation starts with
    if (const auto value = args.TakeOption(QStringLiteral("--days"))) {
        bool ok = false;
        days = value->toInt(&ok);
        // Zero days is accepted; only negative numbers and text that is no whole number are usage
        // errors.
        if (!ok || days < 0) {
            throw EUsage(QStringLiteral("--days needs a number of days"));
        }
    }
    const QString folder = args.Positional(1).first();
    if (!QFileInfo(folder).isDir()) {
        throw EError(QStringLiteral("Теки «%1» немає").arg(folder));
    }
    // This command has no --overwrite, so a question about replacing a file would be answered
    // Cancel.
    TToolArchiveUi ui(yes, false);
    const bool deleted = TCdArchive(ui).CleanArchive(folder, days);
    PrintLine(deleted ? QStringLiteral("Засідання вилучено")
                      : QStringLiteral("Нічого не вилучено"));
    // Deleting nothing is not a failure: the exit code is 1 only when a warning or an error was
    // shown, even if some sessions were deleted.
    return ui.FailureShown ? 1 : 0;
}

// The fields are the command's name, its argument line, its help text and the handler. Options
// named in the argument line must match those Copy takes, since the two are kept in step by hand.
const RegisterToolCommand kCopy({
    QStringLiteral("archive copy"),
    QStringLiteral("SESSION.tvr... (--drive DRIVE | --folder DIR) [--autorun] [--yes] "
                   "[--overwrite] [--disc-blocks N]"),
    QStringLiteral("copy sessions with the reader program to a disc (a device or "
                   "stdio:IMAGE) or a folder, and mark them archived"),
    Copy,
});

const RegisterToolCommand kClean({
    QStringLiteral("archive clean"),
    QStringLiteral("FOLDER [--days N] [--yes]"),
    QStringLiteral("delete archived sessions of FOLDER older than N days (5 by default)"),
    Clean,
});

}  // namespace

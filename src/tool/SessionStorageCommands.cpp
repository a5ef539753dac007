// session name / session list: the file name a new session gets, and the sessions of a folder in
// the order of the open dialog (newest hearing date first).

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/DateTime.h"
#include "core/SystemFormats.h"
#include "platform/files/FileError.h"
#include "session/SessionFolder.h"
#include "session/SessionLock.h"
#include "session/Util.h"
#include "tool/Command.h"

namespace {

TDateTime ParseDate(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        throw EUsage(QStringLiteral("--date must be a date YYYY-MM-DD, not \"%1\"").arg(text));
    }
    return datetime::FromQDateTime(QDateTime(date, QTime(0, 0)));
}

int SessionName(ToolArgs& args) {
    const std::optional<QString> caseNumber = args.TakeOption(QStringLiteral("--case"));
    const std::optional<QString> date = args.TakeOption(QStringLiteral("--date"));
    const std::optional<QString> folder = args.TakeOption(QStringLiteral("--folder"));
    const bool free = args.TakeFlag(QStringLiteral("--free"));
    args.Positional(0);
    if (!caseNumber || !date) {
        throw EUsage(QStringLiteral("--case and --date are required"));
    }
    if (free && !folder) {
        throw EUsage(QStringLiteral("--free needs the --folder it looks in"));
    }
    const TDateTime day = ParseDate(*date);
    if (free) {
        // The name the new session keeps when the existing one is not overwritten.
        const QString own = TUtil::SessionFileName(*folder, *caseNumber, day);
        PrintLine(TUtil::SessionNameTaken(own)
                      ? TUtil::FreeSessionFileName(*folder, *caseNumber, day)
                      : own);
        return 0;
    }
    // Without a folder only the name is asked for: the name part of the path in any folder.
    PrintLine(folder ? TUtil::SessionFileName(*folder, *caseNumber, day)
                     : QFileInfo(TUtil::SessionFileName(QString(), *caseNumber, day)).fileName());
    return 0;
}

// The open dialog's date order, newest first, in hundredths of a day: hearings less than a
// hundredth apart keep the file system's order. Comparing rounded values, not rounded
// differences, keeps the order consistent for the sort.
qint64 DateKey(const TMeeting& m) {
    return std::llround(m.HearingDate * 100);
}

bool NewerFirst(const std::unique_ptr<TMeeting>& a, const std::unique_ptr<TMeeting>& b) {
    return DateKey(*a) > DateKey(*b);
}

// The folder's sessions newest first, the never-saved hearings among them; the damaged files in
// the order they were met.
sessionfolder::TListing LoadFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        throw EFileError(QStringLiteral("Не вдалося відкрити теку"), folder,
                         info.exists() ? ENOTDIR : ENOENT);
    }
    sessionfolder::TListing listing = sessionfolder::Load(folder, true);
    std::stable_sort(listing.Sessions.begin(), listing.Sessions.end(), NewerFirst);
    return listing;
}

QString OneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

int SessionList(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const QString folder = args.Positional(1).first();
    const sessionfolder::TListing found = LoadFolder(folder);
    if (json) {
        QJsonArray rows;
        for (const auto& m : found.Sessions) {
            rows.append(QJsonObject{
                {QStringLiteral("file"), m->FileName},
                {QStringLiteral("caseNumber"), m->CaseNumber},
                {QStringLiteral("hearingDate"),
                 datetime::ToQDateTime(m->HearingDate).date().toString(Qt::ISODate)},
                {QStringLiteral("hearingDateText"), systemformats::FormatShortDate(m->HearingDate)},
                {QStringLiteral("caseDescription"), m->CaseDescription},
                {QStringLiteral("unsaved"), found.IsUnsaved(*m)}});
        }
        QJsonArray damaged;
        for (const sessionfolder::TDamaged& file : found.Damaged) {
            damaged.append(QJsonObject{{QStringLiteral("file"), file.FileName},
                                       {QStringLiteral("message"), file.Message}});
        }
        PrintJson(QJsonDocument(QJsonObject{{QStringLiteral("folder"), folder},
                                            {QStringLiteral("sessions"), rows},
                                            {QStringLiteral("damaged"), damaged}}));
    } else {
        for (const auto& m : found.Sessions) {
            PrintLine(QStringLiteral("%1\t%2\t%3\t%4%5")
                          .arg(m->CaseNumber, systemformats::FormatShortDate(m->HearingDate),
                               OneLine(m->CaseDescription), QFileInfo(m->FileName).fileName(),
                               found.IsUnsaved(*m) ? QStringLiteral("\tunsaved") : QString()));
        }
        for (const sessionfolder::TDamaged& file : found.Damaged) {
            PrintLine(QStringLiteral("damaged\t%1\t%2")
                          .arg(QFileInfo(file.FileName).fileName(), OneLine(file.Message)));
        }
    }
    return found.Damaged.empty() ? 0 : 1;
}

// Who holds a session: "free", or "held" or "stale" and the holder.
int SessionLockState(ToolArgs& args) {
    const QString file = args.Positional(1).first();
    const std::optional<TLockHolder> holder = TSessionLock::HolderOf(file);
    if (!holder) {
        PrintLine(QStringLiteral("free"));
    } else {
        PrintLine(QStringLiteral("%1\t%2").arg(holder->IsStale() ? "stale" : "held",
                                               holder->Describe()));
    }
    return 0;
}

const RegisterToolCommand kSessionName(
    {QStringLiteral("session name"),
     QStringLiteral("--case C --date YYYY-MM-DD [--folder D [--free]]"),
     QStringLiteral("the session file a new session of case C heard on that date gets; with "
                    "--free, the numbered name a further hearing that day gets in D when a "
                    "session has that name"),
     SessionName});

const RegisterToolCommand kSessionLock(
    {QStringLiteral("session lock"), QStringLiteral("FILE.tvr"),
     QStringLiteral("who works on a session: \"free\", or \"held\" or \"stale\" with the "
                    "holder's host, process, user and time"),
     SessionLockState});

const RegisterToolCommand kSessionList(
    {QStringLiteral("session list"), QStringLiteral("FOLDER [--json]"),
     QStringLiteral("the sessions of FOLDER, newest hearing date first: case number, date, "
                    "description, file, and \"unsaved\" for a hearing that is there only as "
                    "its temporary copy; then \"damaged\", file and message for each file "
                    "that cannot be read (exit status 1)"),
     SessionList});

}  // namespace

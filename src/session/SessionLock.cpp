/*
 * Keeps two programs from writing one session by means of a lock file beside it that describes its
 * holder. OpenForWork is the entry: it tries Take, and when the holder found is stale and the user
 * agrees, TakeOver. The result is either a TSessionLock, which removes the file on Release or
 * destruction, or a reason for opening read-only; both stay empty where the folder accepts no new
 * files. TLockHolder's text form is at once the file's content and the identity by which locks are
 * compared.
 */
#include "session/SessionLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

#include "core/DateTime.h"
#include "core/Error.h"
#include "core/SystemFormats.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "session/Util.h"

namespace {

// A file that cannot be opened gives the same empty result as an empty one. The callers read that
// as "unknown": no boot id, a start of 0, or a lock that is not ours.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ThisBootId() {
    return QString::fromLatin1(ReadAll(QStringLiteral("/proc/sys/kernel/random/boot_id")))
        .trimmed();
}

// The start of a process in clock ticks since boot (field 22 of /proc/PID/stat); 0 when the
// process does not exist. The command name before it may hold blanks and parentheses, so the
// fields are counted from its closing parenthesis.
qint64 ProcessStart(qint64 pid) {
    const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return 0;
    }
    // Skips the parenthesis and the blank after it. For "12 (a b) S 1 ..." the list starts with
    // "S", which is field 3, so field 22 has the index 22 - 3 = 19.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name: state (field 3) ... starttime (field 22).
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

// Asks for the effective user and falls back on the environment when the account has no entry in
// the user database.
QString UserName() {
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString SessionName(const QString& sessionFile) {
    return QFileInfo(sessionFile).completeBaseName();
}

// Two unreadable locks count as the same, as nothing tells them apart. Readable ones must agree in
// every field, including the time in milliseconds, so a lock that the same process released and
// took again is a different one.
bool SameHolder(const TLockHolder& a, const TLockHolder& b) {
    if (!a.Readable || !b.Readable) {
        return a.Readable == b.Readable;
    }
    return a.ToText() == b.ToText();
}

// The errors that say this folder takes no new files from this user.
bool CannotWriteHere(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

[[noreturn]] void Fail(const QString& sessionFile, int error) {
    throw EError(QStringLiteral("Не вдалося заблокувати засідання «%1» для запису: %2")
                     .arg(SessionName(sessionFile), fileerror::Reason(error)));
}

// Creates the lock file with text, atomically: 0 when made, EEXIST when a lock is there, or the
// error that stopped it. The text goes to a hidden file that is hard-linked into place, so the
// lock is never seen half written; a file system without hard links gets the lock file created
// exclusively and written.
int CreateLockFile(const QString& lockFile, const QByteArray& text) {
    const QFileInfo info(lockFile);
    // The temporary file lies in the lock's own folder because a hard link cannot cross file
    // systems. For "S.tvr.lock" it is ".S.tvr.lock." and six characters that mkstemp puts in place
    // of the X's.
    QByteArray name =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return errno;
    }
    // Other users of the archive read who holds a session.
    ::fchmod(fd, 0644);
    const bool written = atomicfile::WriteAll(fd, text);
    // Saved at once, since close and unlink may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(name.constData());
        return writeError;
    }
    const QByteArray target = QFile::encodeName(lockFile);
    // link fails with EEXIST when the target is there, so of several programs trying at the same
    // moment just one gets 0.
    const int linked = ::link(name.constData(), target.constData()) == 0 ? 0 : errno;
    ::unlink(name.constData());
    // Success, EEXIST and real failures end here. The three codes excepted are those of a file
    // system that does not support hard links.
    if (linked != EPERM && linked != EOPNOTSUPP && linked != ENOSYS) {
        return linked;
    }
    const int exclusive = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (exclusive < 0) {
        return errno;
    }
    const bool done = atomicfile::WriteAll(exclusive, text);
    const int error = errno;
    ::close(exclusive);
    // A lock file left behind half written would make each later attempt end in EEXIST.
    if (!done) {
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

}  // namespace

// The boot id and the start time go along with the process number because the system reuses
// numbers; together they let IsStale tell this process from a later one.
TLockHolder TLockHolder::ThisProcess() {
    TLockHolder me;
    me.Pid = ::getpid();
    me.Host = QSysInfo::machineHostName();
    me.User = UserName();
    me.Since = QDateTime::currentDateTime();
    me.BootId = ThisBootId();
    me.Started = ProcessStart(me.Pid);
    return me;
}

// Release and SameHolder compare this text as a whole, so the same holder must always give the
// same bytes.
QByteArray TLockHolder::ToText() const {
    return QStringLiteral("pid=%1\nhost=%2\nuser=%3\nsince=%4\nboot=%5\nstarted=%6\n")
        .arg(Pid)
        .arg(Host, User, Since.toString(Qt::ISODateWithMs), BootId)
        .arg(Started)
        .toUtf8();
}

// Splits each line at its first equals sign, so a value may contain others. Lines without one and
// unknown keys are passed over.
std::optional<TLockHolder> TLockHolder::FromText(const QByteArray& text) {
    TLockHolder holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "pid") {
            holder.Pid = value.toLongLong();
        } else if (key == "host") {
            holder.Host = value;
        } else if (key == "user") {
            holder.User = value;
        } else if (key == "since") {
            holder.Since = QDateTime::fromString(value, Qt::ISODateWithMs);
        } else if (key == "boot") {
            holder.BootId = value;
        } else if (key == "started") {
            holder.Started = value.toLongLong();
        }
    }
    // A number that cannot be parsed comes out as 0. It must not get through: kill, which IsStale
    // calls, takes 0 and negative numbers as process groups.
    if (holder.Pid <= 0 || holder.Host.isEmpty()) {
        return std::nullopt;
    }
    return holder;
}

// True when the holder is known to be gone, or when the lock cannot be read and so names nobody.
// What remains undecided counts as held.
bool TLockHolder::IsStale() const {
    if (!Readable) {
        return true;
    }
    // Comes before the process tests because a number from another computer says nothing about the
    // processes here.
    if (Host != QSysInfo::machineHostName()) {
        return false;
    }
    const QString boot = ThisBootId();
    // No process outlives a restart, so a different boot id settles it. An id missing on either
    // side proves nothing.
    if (!BootId.isEmpty() && !boot.isEmpty() && BootId != boot) {
        return true;
    }
    // Signal 0 delivers nothing and only checks that the process exists. Other errors are no proof
    // of absence: EPERM means it runs under another user.
    if (::kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    // The number is in use: by the holder, unless another process has started under it since.
    const qint64 started = ProcessStart(Pid);
    // A lock with started=5000 whose number now belongs to a process started at 90000 is stale. A
    // 0 on either side means the start is unknown, and the lock stands.
    return Started != 0 && started != 0 && started != Started;
}

bool TLockHolder::IsThisProcess() const {
    return Readable && Pid == ::getpid() && Host == QSysInfo::machineHostName() &&
           Started == ProcessStart(Pid);
}

QString TLockHolder::Describe() const {
    if (!Readable) {
        return QStringLiteral("невідома програма (файл блокування не вдається прочитати)");
    }
    const TDateTime since = datetime::FromQDateTime(Since);
    return QStringLiteral("комп'ютер «%1», процес %2, користувач «%3», з %4 %5")
        .arg(Host)
        .arg(Pid)
        .arg(User, systemformats::FormatShortDate(since), systemformats::FormatLongTime(since));
}

// Creates no file: Take calls this once the lock file exists, with the same holder whose text was
// written, which Release later looks for.
TSessionLock::TSessionLock(QString sessionFile, TLockHolder holder)
    : FSessionFile(std::move(sessionFile)), FHolder(std::move(holder)) {}

TSessionLock::~TSessionLock() {
    Release();
}

QString TSessionLock::LockFileOf(const QString& sessionFile) {
    return sessionFile + QStringLiteral(".lock");
}

// None means that no lock file is there. One that exists but cannot be opened or understood still
// yields a holder, with Readable false, so that it is not mistaken for a free session.
std::optional<TLockHolder> TSessionLock::HolderOf(const QString& sessionFile) {
    QFile file(LockFileOf(sessionFile));
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) {
            return std::nullopt;
        }
        TLockHolder unreadable;
        unreadable.Readable = false;
        return unreadable;
    }
    if (auto holder = TLockHolder::FromText(file.readAll())) {
        return holder;
    }
    TLockHolder unreadable;
    unreadable.Readable = false;
    return unreadable;
}

// Ends in one of three ways: a lock, the holder in the way, or neither when the folder cannot be
// written. Other errors throw.
TSessionLock::TAttempt TSessionLock::Take(const QString& sessionFile) {
    const TLockHolder me = TLockHolder::ThisProcess();
    // A lock that goes between finding it and reading it is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int error = CreateLockFile(LockFileOf(sessionFile), me.ToText());
        if (error == 0) {
            return {std::unique_ptr<TSessionLock>(new TSessionLock(sessionFile, me)), std::nullopt};
        }
        if (error != EEXIST) {
            if (CannotWriteHere(error)) {
                return {};
            }
            Fail(sessionFile, error);
        }
        // No holder here means the file vanished after EEXIST, and the loop goes round again;
        // after the third time the call fails.
        if (auto holder = HolderOf(sessionFile)) {
            return {nullptr, holder};
        }
    }
    Fail(sessionFile, EEXIST);
}

TSessionLock::TAttempt TSessionLock::TakeOver(const QString& sessionFile,
                                              const TLockHolder& stale) {
    // Read again because time has passed while the user was being asked. If another program has
    // replaced the lock since, its holder is returned and its file stays.
    const std::optional<TLockHolder> now = HolderOf(sessionFile);
    if (now && !SameHolder(*now, stale)) {
        return {nullptr, now};
    }
    if (now) {
        QFile::remove(LockFileOf(sessionFile));
    }
    // The lock is created by the usual route, so another program may still get there first and is
    // then reported as the holder.
    return Take(sessionFile);
}

void TSessionLock::Release() {
    if (!FHeld) {
        return;
    }
    // Cleared first, so the destructor does nothing after an explicit Release.
    FHeld = false;
    const QString lockFile = LockFileOf(FSessionFile);
    // Another program may have taken the lock over in the meantime; its file has a different text
    // and must stay.
    if (ReadAll(lockFile) == FHolder.ToText()) {
        QFile::remove(lockFile);
    }
}

namespace sessionlock {

QString ReadOnlyReason(const QString& sessionFile, const TLockHolder& holder) {
    const QString who =
        holder.IsStale()
            ? QStringLiteral(
                  "Засідання «%1» заблоковане програмою, яка вже не працює: %2. "
                  "Блокування не знято.")
            : QStringLiteral("Засідання «%1» відкрите для запису іншою програмою: %2.");
    // Both values go in with one call, so a "%2" inside a session name is not taken for a place to
    // fill.
    return who.arg(SessionName(sessionFile), holder.Describe()) +
           QStringLiteral(
               "\nТут його відкрито лише для читання: звукозапис, збереження і "
               "зміни журналу недоступні.");
}

TSessionAccess OpenForWork(const QString& sessionFile) {
    TSessionLock::TAttempt attempt = TSessionLock::Take(sessionFile);
    // The question is put only for a stale lock; a working holder leads straight to read-only.
    // After TakeOver the attempt may name a new holder, which the reason below then describes.
    if (attempt.Holder && attempt.Holder->IsStale() &&
        TUtil::AskTakeOverLock(SessionName(sessionFile), attempt.Holder->Describe())) {
        attempt = TSessionLock::TakeOver(sessionFile, *attempt.Holder);
    }
    // The lock may be null here too, when the folder takes no files; the reason is empty in both
    // cases, so the caller has to look at the lock itself.
    if (!attempt.Holder) {
        return {std::move(attempt.Lock), QString()};
    }
    return {nullptr, ReadOnlyReason(sessionFile, *attempt.Holder)};
}

}  // namespace sessionlock

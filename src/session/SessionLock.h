#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// One writer per session. A program that records or edits a session holds its lock: the file
// S.tvr.lock beside the session file S.tvr, naming the process, its host and user and since
// when. The lock lies beside the session file rather than in its folder because a new session
// has neither its file nor its folder until its first save or recording, and its name must be
// held from the moment it is chosen. The file appears whole or not at all: it is written under
// a hidden name and linked into place, which fails when another lock is there.

// Who holds a session: what its lock file says.
struct TLockHolder {
    qint64 Pid = 0;
    QString Host;
    QString User;
    QDateTime Since;
    QString BootId;       // the host's boot the process ran in
    qint64 Started = 0;   // the process's start, in clock ticks since that boot
    bool Readable = true; // false: the lock file says nothing this program can read

    // This process, now.
    static TLockHolder ThisProcess();
    // The lock file's text, and back; none for a text that is not a lock.
    QByteArray ToText() const;
    static std::optional<TLockHolder> FromText(const QByteArray& text);

    // A lock nobody holds any more: of a process of this host that no longer runs (or whose
    // number another process has taken since), of an earlier boot of this host, or a lock file
    // that cannot be read. A lock of another host is never called stale: its process cannot be
    // seen from here.
    bool IsStale() const;
    // The holder is this very process (the session is open in this program).
    bool IsThisProcess() const;
    // In Ukrainian: "комп'ютер «h», процес 123, користувач «u», з 14.03.2005 10:00:00".
    QString Describe() const;
};

class TSessionLock {
public:
    // The outcome of an attempt to take a session's lock.
    struct TAttempt {
        std::unique_ptr<TSessionLock> Lock;  // taken
        std::optional<TLockHolder> Holder;   // held by another: who
        // Neither: the session's folder cannot hold a lock file (a disc, a folder this user may
        // not write), so nobody can write the session there and there is nobody to keep out.
    };

    ~TSessionLock();
    TSessionLock(const TSessionLock&) = delete;
    TSessionLock& operator=(const TSessionLock&) = delete;

    static QString LockFileOf(const QString& sessionFile);
    // The holder of the session's lock; none when it is not locked.
    static std::optional<TLockHolder> HolderOf(const QString& sessionFile);
    // Takes the lock when nobody holds it.
    static TAttempt Take(const QString& sessionFile);
    // Takes the lock of a holder found stale: its lock file goes only while it still names that
    // holder, so a program that took the lock meanwhile keeps it.
    static TAttempt TakeOver(const QString& sessionFile, const TLockHolder& stale);

    const QString& SessionFile() const { return FSessionFile; }
    // Gives the lock up now (the destructor does it otherwise); a lock file that no longer
    // names this holder is left alone.
    void Release();

private:
    TSessionLock(QString sessionFile, TLockHolder holder);

    QString FSessionFile;
    TLockHolder FHolder;
    bool FHeld = true;
};

// What a program may do with a session it opens for work.
struct TSessionAccess {
    std::unique_ptr<TSessionLock> Lock;  // held by this program (none where no lock can be made)
    QString ReadOnlyReason;              // not empty: opened read-only, and why, in Ukrainian
};

namespace sessionlock {

// Takes the session's lock for this program. A stale lock is taken over after the question
// that says who held it; a lock another program holds, or a stale one the user keeps, gives
// read-only access with its reason.
TSessionAccess OpenForWork(const QString& sessionFile);

// The reason a session held by holder opens read-only.
QString ReadOnlyReason(const QString& sessionFile, const TLockHolder& holder);

}  // namespace sessionlock

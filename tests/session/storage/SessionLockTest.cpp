/*
 * Checks the lock that keeps two programs from writing one session: taking it, releasing it,
 * judging a left-over one and taking that over. The lock is a file beside the session, and
 * TLockHolder is its content in memory. Most tests call TSessionLock directly; the last two go
 * through sessionlock::OpenForWork, which may ask the user and falls back to read-only access.
 * Other programs are imitated by writing a made-up holder to the lock file, with the process
 * number of an ended child or of a running sleep, so staleness is judged against real processes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QSysInfo>

#include "StorageFixture.h"
#include "session/SessionLock.h"
#include "support/MessageBoxAnswer.h"
#include "support/TestFiles.h"

namespace {

using testsupport::TMessageBoxAnswer;

// The number of a process that has ended.
qint64 DeadPid() {
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing the stdio buffers it
    // inherited, which would otherwise repeat the test's output.
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

class SessionLock : public storage::StorageTest {
protected:
    void SetUp() override {
        storage::StorageTest::SetUp();
        Session = Path(QStringLiteral("Справа №5 вiд 05-03-2005.tvr"));
    }

    // A holder of this host as another program's lock file names it.
    static TLockHolder Holder(qint64 pid, const QString& host = QSysInfo::machineHostName()) {
        // Fields not set below, BootId among them, stay those of this process, so a test can spoil
        // one of them and leave the rest valid.
        TLockHolder holder = TLockHolder::ThisProcess();
        holder.Pid = pid;
        holder.Host = host;
        holder.User = QStringLiteral("secretary");
        holder.Since = QDateTime(QDate(2005, 3, 5), QTime(9, 30));
        // Zero leaves the start time open: the staleness test expects a live process with 0 here
        // to count as running, but with 1 to count as a different process.
        holder.Started = 0;
        return holder;
    }

    // Replaces whatever lock is there without going through Take, as a foreign program would.
    void WriteLock(const TLockHolder& holder) {
        testfiles::Write(TSessionLock::LockFileOf(Session), holder.ToText());
    }

    // Fixes how times are printed in the messages compared below, so that 9:30 reads 09:30:00
    // whatever the machine's settings. As a member it covers the whole test.
    storage::ScopedEnv FTimeFormat{"TAVRIN_LONG_TIME_FORMAT", "HH:mm:ss"};
    QString Session;
};

TEST_F(SessionLock, IsHeldFromTakingUntilReleasedAndKeepsOthersOut) {
    EXPECT_EQ(TSessionLock::LockFileOf(Session), Session + QStringLiteral(".lock"));
    EXPECT_FALSE(TSessionLock::HolderOf(Session));
    TSessionLock::TAttempt first = TSessionLock::Take(Session);
    ASSERT_TRUE(first.Lock);
    EXPECT_FALSE(first.Holder);
    const std::optional<TLockHolder> holder = TSessionLock::HolderOf(Session);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Pid, ::getpid());
    EXPECT_EQ(holder->Host, QSysInfo::machineHostName());
    EXPECT_FALSE(holder->User.isEmpty());
    // The difference may have either sign; a minute leaves room for a slow run.
    EXPECT_LE(std::abs(holder->Since.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_FALSE(holder->IsStale());
    EXPECT_TRUE(holder->IsThisProcess());
    // Nothing but the lock is left in the folder: its hidden draft is gone.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(TSessionLock::LockFileOf(Session)).fileName()});

    // A second attempt is refused even inside the same process, and the holder it reports is this
    // process itself.
    TSessionLock::TAttempt second = TSessionLock::Take(Session);
    EXPECT_FALSE(second.Lock);
    ASSERT_TRUE(second.Holder);
    EXPECT_EQ(second.Holder->Pid, ::getpid());
    EXPECT_FALSE(Holder(DeadPid()).IsThisProcess());

    // Destroying the lock object is the release, and it removes the file. The attempt in the last
    // line is a temporary, so its lock is gone again when that statement ends.
    first.Lock.reset();
    EXPECT_FALSE(QFile::exists(TSessionLock::LockFileOf(Session)));
    EXPECT_TRUE(TSessionLock::Take(Session).Lock);
}

// The lock file is replaced while the lock object is alive. Release has to notice that the file
// names someone else and leave it byte for byte, or it would free a session another program now
// holds.
TEST_F(SessionLock, ReleaseLeavesALockThatIsNoLongerItsOwn) {
    TSessionLock::TAttempt taken = TSessionLock::Take(Session);
    ASSERT_TRUE(taken.Lock);
    const TLockHolder other = Holder(DeadPid());
    WriteLock(other);
    taken.Lock.reset();
    EXPECT_EQ(testfiles::Read(TSessionLock::LockFileOf(Session)), other.ToText());
}

TEST_F(SessionLock, StaleMeansAProcessOfThisHostThatNoLongerRuns) {
    QProcess live;
    // Has to outlive the loop over the cases, since three of them use its number; it is killed
    // right after.
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(live.waitForStarted());
    const TLockHolder self = TLockHolder::ThisProcess();
    TLockHolder reused = Holder(live.processId());
    // The process number alone proves nothing, because systems reuse numbers. The start time tells
    // the two processes apart.
    reused.Started = 1;  // another process had that number then
    TLockHolder earlierBoot = Holder(live.processId());
    // Process numbers begin anew after a restart, so a lock from another boot is stale even though
    // a process with its number is running now.
    earlierBoot.BootId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    TLockHolder unreadable;
    unreadable.Readable = false;
    // A holder on another host is not stale even with a number that is dead here, since numbers of
    // this host say nothing about that one. An unreadable holder is stale, so a damaged lock can
    // be taken over.
    const struct {
        const char* name;
        TLockHolder holder;
        bool stale;
    } cases[] = {
        {"this process", self, false},
        {"another live process", Holder(live.processId()), false},
        {"a process that has ended", Holder(DeadPid()), true},
        {"its number taken by another process", reused, true},
        {"before this host's restart", earlierBoot, true},
        {"another host, whatever its number", Holder(DeadPid(), QStringLiteral("elsewhere")), false},
        {"a lock file that cannot be read", unreadable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.holder.IsStale(), c.stale);
    }
    live.kill();
    live.waitForFinished();

    // Garbage in a lock file is a holder that cannot be read, not a free session.
    testfiles::Write(TSessionLock::LockFileOf(Session), "not a lock");
    const std::optional<TLockHolder> garbage = TSessionLock::HolderOf(Session);
    ASSERT_TRUE(garbage);
    EXPECT_FALSE(garbage->Readable);
}

// TakeOver gets the holder that the caller judged stale and replaces the lock only if the file
// still names it. Here the file names a different one, which stays although it is dead too: nobody
// has decided about that one yet.
TEST_F(SessionLock, TakingOverLeavesALockAnotherProgramTookMeanwhile) {
    const TLockHolder stale = Holder(DeadPid());
    const TLockHolder newer = Holder(DeadPid());
    WriteLock(newer);
    TSessionLock::TAttempt attempt = TSessionLock::TakeOver(Session, stale);
    EXPECT_FALSE(attempt.Lock);
    ASSERT_TRUE(attempt.Holder);
    EXPECT_EQ(attempt.Holder->Pid, newer.Pid);
    EXPECT_EQ(testfiles::Read(TSessionLock::LockFileOf(Session)), newer.ToText());

    // The same call succeeds once it is given the holder that is really in the file.
    attempt = TSessionLock::TakeOver(Session, newer);
    ASSERT_TRUE(attempt.Lock);
    EXPECT_EQ(TSessionLock::HolderOf(Session)->Pid, ::getpid());
}

TEST_F(SessionLock, ASessionHeldElsewhereOpensReadOnlyWithTheHolderNamed) {
    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(live.waitForStarted());
    const TLockHolder other = Holder(live.processId());
    WriteLock(other);
    TMessageBoxAnswer none(QMessageBox::Yes, 300);
    const TSessionAccess access = sessionlock::OpenForWork(Session);
    EXPECT_FALSE(none.Shown().Shown);  // a living holder is not asked about
    EXPECT_FALSE(access.Lock);
    // The reason is built from the holder's fields and the session's name without its extension.
    // Since of 5 March 2005, 9:30, appears as 05.03.2005 09:30:00.
    EXPECT_EQ(access.ReadOnlyReason,
              QStringLiteral("Засідання «Справа №5 вiд 05-03-2005» відкрите для запису іншою "
                             "програмою: комп'ютер «%1», процес %2, користувач «secretary», з "
                             "05.03.2005 09:30:00.\nТут його відкрито лише для читання: "
                             "звукозапис, збереження і зміни журналу недоступні.")
                  .arg(QSysInfo::machineHostName())
                  .arg(live.processId()));
    EXPECT_EQ(testfiles::Read(TSessionLock::LockFileOf(Session)), other.ToText());
    live.kill();
    live.waitForFinished();
}

TEST_F(SessionLock, AStaleLockIsTakenOverOnlyAfterTheQuestion) {
    const TLockHolder dead = Holder(DeadPid());
    WriteLock(dead);
    {
        TMessageBoxAnswer no(QMessageBox::No);
        const TSessionAccess access = sessionlock::OpenForWork(Session);
        ASSERT_TRUE(no.Shown().Shown);
        EXPECT_EQ(no.Shown().Caption, QStringLiteral("Запит"));
        EXPECT_EQ(no.Shown().Icon, QMessageBox::Question);
        EXPECT_EQ(no.Shown().Buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(no.Shown().Text.startsWith(
            QStringLiteral("Засідання «Справа №5 вiд 05-03-2005» заблоковане програмою, яка вже "
                           "не працює: комп'ютер «%1», процес %2, користувач «secretary»")
                .arg(QSysInfo::machineHostName())
                .arg(dead.Pid)))
            << no.Shown().Text.toStdString();
        EXPECT_FALSE(access.Lock);
        EXPECT_TRUE(access.ReadOnlyReason.contains(QStringLiteral("Блокування не знято")));
        EXPECT_EQ(testfiles::Read(TSessionLock::LockFileOf(Session)), dead.ToText());
    }
    TMessageBoxAnswer yes(QMessageBox::Yes);
    const TSessionAccess access = sessionlock::OpenForWork(Session);
    ASSERT_TRUE(yes.Shown().Shown);
    ASSERT_TRUE(access.Lock);
    EXPECT_TRUE(access.ReadOnlyReason.isEmpty());
    EXPECT_EQ(TSessionLock::HolderOf(Session)->Pid, ::getpid());
}

}  // namespace

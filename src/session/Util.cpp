/*
 * Names, reserves, creates, loads and recovers sessions, and puts the standard questions to the
 * user. A session's file name is made from its case number and date, and the related names
 * (folder, protocol, disc marker, lock) are derived from that file name, so a change to the naming
 * reaches the length check, the test for a taken name and the deletion alike. ConfirmNewSession
 * settles the name and takes its lock before the caller has a session to write. The prompts go
 * through the installed message box and become an EError without one, so each question or warning
 * here is also a possible exit by exception.
 */
#include "session/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>

#include "core/Error.h"
#include "core/SystemFormats.h"
#include "platform/drives/MountTable.h"
#include "platform/fileops/Folders.h"

namespace {

// An empty folder would come out as "/", the root, which is why ExeDir tests the variable for
// emptiness first.
QString WithSlash(QString folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The bytes a hearing number adds to a session's name: "_2" to "_99".
constexpr int kHearingNumberRoom = 3;

const QString kQuestionCaption = QStringLiteral("Запит");
const QString kWarningCaption = QStringLiteral("Попередження");

// Without an installed box a question cannot be answered; guessing an answer could overwrite
// or lose a session, so the question becomes an error instead.
TMsgButton Show(const TMessage& message) {
    TMessageBox* box = TMessageBox::Installed();
    if (!box) {
        // Warnings take this path too: without a box ShowWarning throws, and the return that
        // follows it in a caller is not reached.
        throw EError(message.Text);
    }
    return box->Show(message);
}

// Without a defaultButton the message carries nullopt, and the box decides which button Enter
// presses.
TMsgButton Ask(const QString& text, std::vector<TMsgButton> buttons,
               std::optional<TMsgButton> defaultButton = std::nullopt) {
    return Show({text, kQuestionCaption, TMsgIcon::Question, std::move(buttons), defaultButton});
}

// The longest name, in bytes on disk, that a session file S.tvr makes beside it and in its
// folder: S.dir, the protocol S.rtf (copied in as S.rtf.part), the disc marker S.cd, the
// session file and its temporary copy S.dir/S.tvr, each written through a hidden ".S.tvr.XXXXXX",
// and the lock S.tvr.lock, written through a hidden ".S.tvr.lock.XXXXXX".
int LongestSessionName(const QString& sessionFile) {
    // Cuts at the last dot only, so a case number with dots in it stays whole.
    const QString base = QFileInfo(sessionFile).completeBaseName();
    const QString names[] = {base + QStringLiteral(".tvr"),
                             base + QStringLiteral(".dir"),
                             base + QStringLiteral(".rtf"),
                             base + QStringLiteral(".rtf.part"),
                             base + QStringLiteral(".cd"),
                             u'.' + base + QStringLiteral(".tvr.XXXXXX"),
                             u'.' + base + QStringLiteral(".tvr.lock.XXXXXX")};
    qsizetype longest = 0;
    for (const QString& name : names) {
        // Counted in encoded bytes, not characters: in UTF-8 "Справа" is 6 letters but 12 bytes.
        // The hidden lock name is the longest of the list, 17 bytes over the base, so that base
        // gives 29.
        longest = std::max(longest, QFile::encodeName(name).size());
    }
    return static_cast<int>(longest);
}

}  // namespace

QString TUtil::ExeDir() {
    const QString overridden = qEnvironmentVariable("TAVRIN_EXE_DIR");
    if (!overridden.isEmpty()) {
        return WithSlash(overridden);
    }
    return WithSlash(QCoreApplication::applicationDirPath());
}

bool TUtil::HasFiles(const QString& folder, const QString& mask) {
    // Hidden lets names that begin with a dot count. Folders that match do not, and a folder that
    // does not exist gives an empty list and so false. QDir matches the mask without regard to
    // case.
    return !QDir(folder).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QString TUtil::FirstCdDrive() {
    return TMountTable::System().FirstCdDrive();
}

bool TUtil::IsOnCdRom(const QString& path) {
    const auto mount = TMountTable::System().MountOf(path);
    // A path for which no mount is found counts as not on a CD.
    return mount && mount->IsCdRom();
}

QString TUtil::CaseTitle() {
    // Changing a letter here changes the name looked for on disk, so sessions already stored under
    // the old pattern would no longer count as taken.
    return QStringLiteral("Справа №%1 вiд %2");
}

// One character replaces one, so the length stays, but different texts can meet: with "_" both
// "12/3" and "12:3" become "12_3", and on the same date they share one session name.
QString TUtil::ReplaceFileChars(const QString& text, QChar with) {
    QString result = text;
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) {
        result.replace(c, with);
    }
    return result;
}

QString TUtil::SessionFileName(const QString& folder, const QString& caseNumber, TDateTime date) {
    const QString datePart =
        ReplaceFileChars(systemformats::FormatShortDate(date).replace(u'.', u'-'), u'-');
    // Both values go into a single arg call. Chained calls would search the inserted case number
    // again, and a "%2" typed in it would be replaced by the date.
    return folder + u'/' + CaseTitle().arg(ReplaceFileChars(caseNumber, u'_'), datePart) +
           QStringLiteral(".tvr");
}

QString TUtil::SessionNameProblem(const QString& folder, const QString& caseNumber,
                                  TDateTime date) {
    const int limit = folders::NameMax(folder);
    // Room is left for the number of a further hearing of the case on that day ("_99").
    const auto fits = [&](const QString& number) {
        // With a limit of 255 bytes the base may take 235: 17 for the longest derived name and 3
        // for the number make exactly 255.
        return LongestSessionName(SessionFileName(folder, number, date)) + kHearingNumberRoom <=
               limit;
    };
    if (fits(caseNumber)) {
        return QString();
    }
    QString fitting = caseNumber;
    // Shortens from the end until the name fits, to tell the user a length that works for this
    // number and date. The empty check ends the loop when the folder leaves no room even without a
    // number.
    while (!fitting.isEmpty() && !fits(fitting)) {
        fitting.chop(1);
    }
    return QStringLiteral(
               "Номер справи задовгий: з ним ім'я файлу засідання перевищує %1 байтів, які "
               "файлова система теки архіву дозволяє для імені файлу. Скоротіть номер справи "
               "(тут він може мати не більше %2 символів).")
        .arg(limit)
        .arg(fitting.size());
}

bool TUtil::LiesInFolder(const QString& sessionFile, const QString& folder) {
    // Compares the paths as text once relative ones are made absolute. Links are not resolved, and
    // a file in a subfolder does not count.
    return QDir::cleanPath(QFileInfo(sessionFile).absolutePath()) ==
           QDir::cleanPath(QDir(folder).absolutePath());
}

bool TUtil::SessionNameTaken(const QString& sessionFile) {
    // FolderOf ends in "/", which is cut off so that the name itself is tested.
    return QFileInfo::exists(sessionFile) ||
           QFileInfo::exists(TMeeting::FolderOf(sessionFile).chopped(1)) ||
           QFileInfo::exists(TSessionLock::LockFileOf(sessionFile));
}

QString TUtil::FreeSessionFileName(const QString& folder, const QString& caseNumber,
                                   TDateTime date) {
    const QString own = SessionFileName(folder, caseNumber, date);
    const QString base = own.chopped(4);  // without ".tvr"
    // Counting starts at 2 because the plain name stands for the first hearing. The result is only
    // free at the time of the test and nothing is reserved, so the caller still has to take its
    // lock.
    for (int number = 2;; ++number) {
        const QString numbered = base + QStringLiteral("_%1.tvr").arg(number);
        if (!SessionNameTaken(numbered)) {
            return numbered;
        }
    }
}

namespace {

QString NameOf(const QString& sessionFile) {
    return QFileInfo(sessionFile).completeBaseName();
}

// What deleting the session of sessionFile loses, for the question before it: its journal
// entries and phonograms (of its unsaved copy when that is newer) and its sound files.
QString WhatIsLost(const QString& sessionFile) {
    QString lost;
    try {
        TMeeting named;
        // LoadNewerTemp works from FileName alone, so an otherwise empty meeting is enough to ask
        // for the copy.
        named.FileName = sessionFile;
        std::unique_ptr<TMeeting> session = named.LoadNewerTemp();
        if (!session) {
            session = TUtil::LoadSession(sessionFile);
        }
        lost = QStringLiteral("Буде втрачено записів журналу: %1, фонограм: %2.")
                   .arg(session->LabelCount())
                   .arg(session->PhonogramCount());
    } catch (const EError&) {
        // A session that cannot be read may still be replaced; the question says so instead of
        // failing.
        lost = QStringLiteral("Файл засідання не вдається прочитати; він буде видалений.");
    }
    const QFileInfoList sound =
        QDir(TMeeting::FolderOf(sessionFile))
            .entryInfoList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")}, QDir::Files);
    // 64 bits, as the sound of a long hearing can pass the 2 GB an int holds.
    qint64 bytes = 0;
    for (const QFileInfo& file : sound) {
        bytes += file.size();
    }
    if (sound.isEmpty()) {
        return lost + QStringLiteral("\nЗвукозапису в засідання немає.");
    }
    return lost + QStringLiteral("\nЗвукозапис засідання (файлів: %1, %2 МБ) буде видалено.")
                      .arg(sound.size())
                      .arg(QLocale(QLocale::Ukrainian).toString(bytes / 1048576.0, 'f', 1));
}

// Deletes every file of the session of sessionFile but its lock: the session file, its folder
// with the sound and the unsaved copy, its protocol and its disc marker.
void DeleteSession(const QString& sessionFile) {
    const QString base = sessionFile.chopped(4);
    for (const QString& file :
         {sessionFile, base + QStringLiteral(".rtf"), base + QStringLiteral(".cd")}) {
        // A missing file is no error, since a session never saved has no session file and many
        // have no protocol or marker. The first failure throws, and what was removed before it
        // stays removed.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            throw EError(QStringLiteral("Не вдалося видалити файл «%1»").arg(file));
        }
    }
    // The folder goes last, so that a file that cannot be deleted above leaves the sound in place.
    QDir folder(TMeeting::FolderOf(sessionFile));
    if (folder.exists() && !folder.removeRecursively()) {
        throw EError(QStringLiteral("Не вдалося видалити теку «%1»").arg(folder.path()));
    }
}

// The lock of a new session's file that no one else holds; none when another program took
// it first.
std::optional<TNewSessionFile> TakeNewName(const QString& path) {
    TSessionLock::TAttempt attempt = TSessionLock::Take(path);
    // Any holder, even a stale one, makes the name unavailable here; stale locks are dealt with in
    // Overwrite. An attempt with neither holder nor lock is accepted, for folders that can hold no
    // lock.
    if (attempt.Holder) {
        return std::nullopt;
    }
    return TNewSessionFile{path, std::move(attempt.Lock)};
}

// The existing session's name for the new one, after the question that says what it loses.
std::optional<TNewSessionFile> Overwrite(const QString& path) {
    // The lock is tried before the question, so that a session nobody holds stays ours while the
    // user reads. On a "Ні" the lock object goes away with attempt.
    TSessionLock::TAttempt attempt = TSessionLock::Take(path);
    if (attempt.Holder && !attempt.Holder->IsStale()) {
        const QString where =
            attempt.Holder->IsThisProcess()
                ? QStringLiteral("Засідання «%1» відкрите в цій програмі.").arg(NameOf(path))
                : QStringLiteral("Засідання «%1» відкрите для запису іншою програмою: %2.")
                      .arg(NameOf(path), attempt.Holder->Describe());
        TUtil::ShowWarning(where + QStringLiteral("\nПерезаписати його неможливо."));
        return std::nullopt;
    }
    const QString question =
        QStringLiteral("Засідання «%1» буде видалене і замінене новим.\n").arg(NameOf(path)) +
        WhatIsLost(path) + QStringLiteral("\nПерезаписати засідання?");
    if (Ask(question, {TMsgButton::Yes, TMsgButton::No}, TMsgButton::No) != TMsgButton::Yes) {
        return std::nullopt;
    }
    if (attempt.Holder) {
        // A stale lock is taken over only after the "Так", so a refusal leaves it as it was. The
        // holder seen earlier is passed along, and a holder in the new attempt means that another
        // program came first.
        attempt = TSessionLock::TakeOver(path, *attempt.Holder);
        if (attempt.Holder) {
            TUtil::ShowWarning(QStringLiteral("Засідання «%1» щойно відкрила інша програма: %2.")
                                   .arg(NameOf(path), attempt.Holder->Describe()));
            return std::nullopt;
        }
    }
    // Runs only once no other holder stands in the way. DeleteSession spares the lock file,
    // because the lock is handed to the new session in the next line.
    DeleteSession(path);
    return TNewSessionFile{path, std::move(attempt.Lock)};
}

}  // namespace

std::optional<TNewSessionFile> TUtil::ConfirmNewSession(const QString& folder,
                                                        const QString& caseNumber, TDateTime date) {
    // Comes first because the lock file lies in this folder, beside the session file.
    folders::Create(folder);
    const QString own = SessionFileName(folder, caseNumber, date);
    if (!SessionNameTaken(own)) {
        // If the lock is lost to another program after the test above, control falls through to
        // the question as if the name had been taken all along.
        if (auto file = TakeNewName(own)) {
            return file;
        }
    }
    // Another program may take the free name between the question and its lock: the next one
    // is offered then.
    for (;;) {
        // Searched anew in each round, so a name lost in the round before is passed over.
        const QString free = FreeSessionFileName(folder, caseNumber, date);
        const QString question =
            QStringLiteral(
                "Засідання з таким ім'ям існує. Перезаписати?\n\n"
                "«Ні» — залишити існуюче засідання, а нове назвати «%1».\n"
                "«Так» — видалити існуюче засідання і записати нове на його місце.")
                .arg(NameOf(free));
        switch (
            Ask(question, {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel}, TMsgButton::No)) {
            case TMsgButton::Yes:
                // A refusal inside Overwrite ends the whole call; the first question is not asked
                // again.
                return Overwrite(own);
            case TMsgButton::No:
                // No extra room is added, as the number is already in the name. A base of 235
                // bytes under a limit of 255 passes with "_99" (238 + 17 = 255) but not with
                // "_100" (256).
                if (LongestSessionName(free) > folders::NameMax(folder)) {
                    ShowWarning(QStringLiteral("Ім'я «%1» задовге для файлової системи теки "
                                               "архіву. Скоротіть номер справи.")
                                    .arg(NameOf(free)));
                    return std::nullopt;
                }
                if (auto file = TakeNewName(free)) {
                    return file;
                }
                // Leaves the switch, not the loop: the question comes back with another name.
                break;
            default:
                return std::nullopt;
        }
    }
}

std::unique_ptr<TMeeting> TUtil::NewSession(const QString& folder, const QString& caseNumber,
                                            const QString& roomNumber, const QString& archiveSerial,
                                            const QString& description, TDateTime date) {
    auto meeting = std::make_unique<TMeeting>();
    // This is the plain name even when ConfirmNewSession chose a numbered one, and no test for a
    // taken name or lock happens here. CaseNumber keeps the number as typed, while the file name
    // has its forbidden characters replaced.
    meeting->FileName = SessionFileName(folder, caseNumber, date);
    meeting->CaseNumber = caseNumber;
    meeting->HearingDate = date;
    meeting->CaseDescription = description;
    meeting->ArchiveSerial = archiveSerial;
    meeting->RoomNumber = roomNumber;
    return meeting;
}

std::unique_ptr<TMeeting> TUtil::LoadSession(const QString& path) {
    auto meeting = std::make_unique<TMeeting>();
    // Load takes no path and reads from FileName, so this has to be set first.
    meeting->FileName = path;
    meeting->Load();
    return meeting;
}

std::unique_ptr<TMeeting> TUtil::RecoverTemp(std::unique_ptr<TMeeting> meeting) {
    // A disc cannot lose its copy, and nothing on it may change: no question, no deletion. Its
    // copy is only read for a session that exists there as nothing else.
    const bool onDisc = IsOnCdRom(meeting->FileName);
    if (onDisc && QFileInfo::exists(meeting->FileName)) {
        return meeting;
    }
    std::unique_ptr<TMeeting> copy;
    try {
        copy = meeting->LoadNewerTemp();
    } catch (const EError& e) {
        ShowWarning(e.Message());
        return meeting;
    }
    if (!copy) {
        return meeting;
    }
    if (!onDisc) {
        if (!AskOpenTemp()) {
            // Otherwise the same copy would be offered again at the next opening. Only the copy is
            // removed; the folder and its sound stay.
            meeting->DeleteTemp();
            return meeting;
        }
        // What the copy holds is not in the session file yet, so it has to count as unsaved.
        copy->SetModified(true);
    }
    // LoadNewerTemp leaves the copy's own path, P/S.dir/S.tvr, in FileName. Kept, it would make
    // the session's folder P/S.dir/S.dir/, away from its sound.
    copy->FileName = meeting->FileName;
    return copy;
}

TMsgButton TUtil::AskSaveChanges() {
    return Ask(QStringLiteral("Зроблені зміни не записані. Записати?"),
               {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel});
}

bool TUtil::ConfirmDelete() {
    return Ask(QStringLiteral("Видалити запис. Ви впевнені?"),
               {TMsgButton::Ok, TMsgButton::Cancel}) == TMsgButton::Ok;
}

bool TUtil::AskOpenTemp() {
    return Ask(QStringLiteral("Засідання має тимчасовий незбережений файл. Відкрити?"),
               {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
}

bool TUtil::AskTakeOverLock(const QString& sessionName, const QString& holder) {
    return Ask(QStringLiteral("Засідання «%1» заблоковане програмою, яка вже не працює: %2.\n"
                              "Можливо, вона завершилася аварійно. Зняти блокування і відкрити "
                              "засідання для запису?")
                   .arg(sessionName, holder),
               {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
}

bool TUtil::Confirm(const QString& text, TMsgButton defaultButton) {
    return Ask(text, {TMsgButton::Ok, TMsgButton::Cancel}, defaultButton) == TMsgButton::Ok;
}

void TUtil::ShowWarning(const QString& text) {
    Show({text, kWarningCaption, TMsgIcon::Error, {TMsgButton::Ok}});
}

bool TUtil::CheckLocked(bool locked) {
    if (locked) {
        // The notice has a method of its own on the box, so it cannot go through Show and repeats
        // the test for a missing box.
        TMessageBox* box = TMessageBox::Installed();
        const TMessage notice{
            QStringLiteral("Фонограмма захищена від зміни. Для редагування зніміть "
                           "\"Захист фонограми\".\n(кнопка на панелi iнструментiв)."),
            kWarningCaption,
            TMsgIcon::Information,
            {TMsgButton::Ok}};
        if (!box) {
            throw EError(notice.Text);
        }
        box->ShowLockNotice(notice);
    }
    return locked;
}

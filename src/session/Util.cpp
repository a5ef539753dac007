#include "session/Util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "core/Error.h"
#include "core/SystemFormats.h"
#include "platform/drives/MountTable.h"
#include "platform/fileops/Folders.h"

namespace {

QString WithSlash(QString folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

const QString kQuestionCaption = QStringLiteral("Запит");
const QString kWarningCaption = QStringLiteral("Попередження");

// Without an installed box a question cannot be answered; guessing an answer could overwrite
// or lose a session, so the question becomes an error instead.
TMsgButton Show(const TMessage& message) {
    TMessageBox* box = TMessageBox::Installed();
    if (!box) {
        throw EError(message.Text);
    }
    return box->Show(message);
}

TMsgButton Ask(const QString& text, std::vector<TMsgButton> buttons,
               std::optional<TMsgButton> defaultButton = std::nullopt) {
    return Show({text, kQuestionCaption, TMsgIcon::Question, std::move(buttons), defaultButton});
}

// The longest name, in bytes on disk, that a session file S.tvr makes beside it and in its
// folder: S.dir, the protocol S.rtf (copied in as S.rtf.part), the disc marker S.cd, and the
// session file and its temporary copy S.dir/S.tvr, each written through a hidden ".S.tvr.XXXXXX".
int LongestSessionName(const QString& sessionFile) {
    const QString base = QFileInfo(sessionFile).completeBaseName();
    const QString names[] = {
        base + QStringLiteral(".tvr"), base + QStringLiteral(".dir"),
        base + QStringLiteral(".rtf"), base + QStringLiteral(".rtf.part"),
        base + QStringLiteral(".cd"),  u'.' + base + QStringLiteral(".tvr.XXXXXX")};
    qsizetype longest = 0;
    for (const QString& name : names) {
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
    return !QDir(folder).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QString TUtil::FirstCdDrive() {
    return TMountTable::System().FirstCdDrive();
}

bool TUtil::IsOnCdRom(const QString& path) {
    const auto mount = TMountTable::System().MountOf(path);
    return mount && mount->IsCdRom();
}

QString TUtil::CaseTitle() {
    return QStringLiteral("Справа №%1 вiд %2");
}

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
    return folder + u'/' + CaseTitle().arg(ReplaceFileChars(caseNumber, u'_'), datePart) +
           QStringLiteral(".tvr");
}

QString TUtil::SessionNameProblem(const QString& folder, const QString& caseNumber,
                                  TDateTime date) {
    const int limit = folders::NameMax(folder);
    if (LongestSessionName(SessionFileName(folder, caseNumber, date)) <= limit) {
        return QString();
    }
    QString fitting = caseNumber;
    while (!fitting.isEmpty() &&
           LongestSessionName(SessionFileName(folder, fitting, date)) > limit) {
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
    return QDir::cleanPath(QFileInfo(sessionFile).absolutePath()) ==
           QDir::cleanPath(QDir(folder).absolutePath());
}

bool TUtil::ConfirmNewSession(const QString& folder, const QString& caseNumber, TDateTime date) {
    if (!QFileInfo::exists(SessionFileName(folder, caseNumber, date))) {
        return true;
    }
    return Ask(QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?"),
               {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
}

std::unique_ptr<TMeeting> TUtil::NewSession(const QString& folder, const QString& caseNumber,
                                            const QString& roomNumber, const QString& archiveSerial,
                                            const QString& description, TDateTime date) {
    auto meeting = std::make_unique<TMeeting>();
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
            meeting->DeleteTemp();
            return meeting;
        }
        copy->SetModified(true);
    }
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

bool TUtil::Confirm(const QString& text, TMsgButton defaultButton) {
    return Ask(text, {TMsgButton::Ok, TMsgButton::Cancel}, defaultButton) == TMsgButton::Ok;
}

void TUtil::ShowWarning(const QString& text) {
    Show({text, kWarningCaption, TMsgIcon::Error, {TMsgButton::Ok}});
}

bool TUtil::CheckLocked(bool locked) {
    if (locked) {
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

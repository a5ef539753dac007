#include "archive/CdArchive.h"

#include <QDir>
#include <QFileInfo>

#include "archive/ArchiveMarker.h"
#include "archive/CdCopyRules.h"
#include "core/Error.h"
#include "session/Util.h"

namespace {

const QString kNotEquipped = QStringLiteral(
    "Системна функція копіювання працює тільки під Windows XP - перевірте настройки");
const QString kNoWriterDrive = QStringLiteral(
    "Не знайдено пристрою запису дисків. Скопіювати файли до теки додаткового архіву "
    "(компакт-диска) «%1»?");
const QString kNoWriterDriveNorFolder = QStringLiteral(
    "Не знайдено пристрою запису дисків, а теку додаткового архіву (компакт-диска) не задано. "
    "Задайте її в «Настройка», щоб скопіювати файли до неї.");
const QString kInsertNewDisc = QStringLiteral("Для продовження вставте новий диск. Готово?");
const QString kNoDisc = QStringLiteral("Диск відсутній. Вставте диск.");
const QString kNoRoom = QStringLiteral("Недостатньо місця на диску. Вставте інший диск.");

// A disc without the reader program cannot be played where it is read: the copy is refused
// before anything is staged or written.
void RequireReaderProgram(const QString& exeDir) {
    const QString reader = cdcopy::Join(exeDir, cdcopy::kReaderProgram);
    if (!QFileInfo(reader).isFile()) {
        throw EError(QStringLiteral("Не знайдено програму перегляду «%1» у теці програми «%2»; "
                                    "без неї архівний диск не записується")
                         .arg(cdcopy::kReaderProgram, QDir::toNativeSeparators(exeDir)));
    }
}

QString LongNamesWarning(const QStringList& names) {
    return QStringLiteral(
               "Назви цих файлів довші за %1 символи і в Windows будуть на диску "
               "обрізані:\n%2")
        .arg(TDiscBurner::kJolietNameLength)
        .arg(names.join(u'\n'));
}

QString BurnFailedWarning(const QString& failure, const QString& burnArea) {
    return failure + QStringLiteral(
                         "\n\nПідготовлені для запису файли залишено в теці «%1», "
                         "щоб запис можна було повторити.")
                         .arg(QDir::toNativeSeparators(burnArea));
}

}  // namespace

bool TCdArchive::CopySessionsToCd(const QStringList& sessionFiles, bool autorun,
                                  const TCdCopySettings& settings) {
    RequireReaderProgram(settings.ExeDir);
    bool systemCopy = settings.SystemCopyCd;
    if (systemCopy && !settings.Burner.Equipped()) {
        if (!TDiscBurner::BurningInstalled()) {
            FUi.ShowWarning(kNotEquipped);
            return false;
        }
        // The burning tool is there but the computer has no disc writer: the folder copy is the
        // only way left, and the user decides whether to take it once there is a folder.
        if (settings.CdDir.trimmed().isEmpty()) {
            FUi.ShowWarning(kNoWriterDriveNorFolder);
            return false;
        }
        if (!FUi.Confirm(kNoWriterDrive.arg(QDir::toNativeSeparators(settings.CdDir)))) {
            return false;
        }
        systemCopy = false;
    }
    QString target;
    if (systemCopy) {
        target = TDiscBurner::BurnArea();
        if (!EmptyBurnArea(target)) {
            return false;
        }
    } else {
        // An empty folder setting would put the files at the root of the file system.
        if (settings.CdDir.trimmed().isEmpty()) {
            throw EError(QStringLiteral("Не задано теку додаткового архіву (компакт-диска)"));
        }
        target = settings.CdDir;
    }

    const std::vector<TFilePair> pairs =
        cdcopy::CopyPairs(sessionFiles, autorun, settings.ExeDir, target);
    TFileOperation copy(TFileOpKind::Copy);
    for (const TFilePair& pair : pairs) {
        copy.Add(pair.Source, pair.Destination);
    }
    if (!copy.Execute(FUi.FileProgress())) {
        return false;
    }
    if (!systemCopy) {
        WriteMarkers(sessionFiles);
        return true;
    }

    if (const QStringList tooLong = TDiscBurner::NamesTooLongForJoliet(target);
        !tooLong.isEmpty()) {
        FUi.ShowWarning(LongNamesWarning(tooLong));
    }
    // Copying from one disc to another: the source disc has been read, the blank one goes in.
    if (!sessionFiles.isEmpty() && TUtil::IsOnCdRom(sessionFiles.first()) &&
        !FUi.Confirm(kInsertNewDisc)) {
        return false;
    }
    if (!DiscHasRoom(settings.Burner, cdcopy::SourceBytes(pairs))) {
        return false;
    }
    const TBurnResult burned = settings.Burner.StartBurn(target, FUi.BurnProgress());
    if (!burned.Succeeded()) {
        FUi.ShowWarning(BurnFailedWarning(burned.Message, target));
        return false;
    }
    WriteMarkers(sessionFiles);
    // The sessions are on the disc now; their copy in the burn area is not left on the computer.
    EmptyBurnArea(target);
    return true;
}

// Whatever the burn area holds goes onto the disc, so it is emptied first, also of files the
// user put there.
bool TCdArchive::EmptyBurnArea(const QString& area) {
    if (!QDir().mkpath(area)) {
        throw EError(QStringLiteral("Не вдалося створити теку «%1»").arg(area));
    }
    TFileOperation clear(TFileOpKind::Delete);
    const QDir dir(area);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        clear.Add(dir.filePath(name));
    }
    return clear.Pairs().empty() || clear.Execute(FUi.FileProgress());
}

bool TCdArchive::DiscHasRoom(const TDiscBurner& burner, qint64 neededBytes) {
    qint64 freeBytes = cdcopy::kAssumedFreeBytes;
    if (const auto media = burner.QueryMedia()) {
        if (!media->Present) {
            FUi.ShowWarning(kNoDisc);
        }
        freeBytes =
            media->Present && media->Writable ? media->FreeBlocks * TDiscMedia::kBlockSize : 0;
    }
    if (!cdcopy::HasRoom(freeBytes, neededBytes)) {
        FUi.ShowWarning(kNoRoom);
        return false;
    }
    return true;
}

// A session lying on a CD is already an archive copy and gets no marker; nor does a session
// whose file was not there to be copied.
void TCdArchive::WriteMarkers(const QStringList& sessionFiles) {
    for (const QString& session : sessionFiles) {
        if (QFileInfo(session).isFile() && !TUtil::IsOnCdRom(session)) {
            archivemarker::Mark(session);
        }
    }
}

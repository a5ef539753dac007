/*
 * Copies or deletes a list of files and folder trees in two phases: the whole list is first
 * expanded into single steps, then the steps are carried out one by one. Planning first gives the
 * observer its totals and lets a missing copy source end the run before anything is written.
 * Errors and cancels travel as exceptions up to Execute, which turns them into its result. A copy
 * run keeps its progress and the "yes to all" answer in one object, made anew for each execution.
 */
#include "platform/fileops/FileOperation.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "platform/fileops/Folders.h"
#include "platform/files/FileError.h"

namespace {

// 1,048,576 bytes per read; this also sets how often a copy reports progress and polls for a
// cancel.
constexpr qint64 kBlockSize = 1 << 20;

// Ends the run without a message: the user cancelled.
struct TCancelled {};

// Hidden and system entries must be listed too: a delete that missed one would find its folder not
// empty and fail.
const QDir::Filters kEverything =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString CopyFailure(const QString& source, const QString& destination, const QString& reason) {
    return QStringLiteral("Не вдалося скопіювати «%1» у «%2»: %3").arg(source, destination, reason);
}

QString DeleteFailure(const QString& path, const QString& reason) {
    return QStringLiteral("Не вдалося вилучити «%1»: %2").arg(path, reason);
}

// exists() follows links and is false for a link whose target is gone; the second test still
// counts such a link as present.
bool Exists(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// One file (or an empty folder to create) of a copy, with its destination.
struct TCopyStep {
    QString Source;
    QString Destination;
    qint64 Size = 0;
    bool IsFolder = false;
};

// The files and folders of one copy pair, in the order they are made.
void PlanCopy(const TFilePair& pair, std::vector<TCopyStep>& steps) {
    const QFileInfo source(pair.Source);
    if (!source.exists()) {
        throw EError(CopyFailure(pair.Source, pair.Destination, fileerror::Reason(ENOENT)));
    }
    if (!source.isDir()) {
        steps.push_back({pair.Source, pair.Destination, source.size(), false});
        return;
    }
    // The folder gets its own step ahead of its contents, so a folder with nothing in it is
    // created as well.
    steps.push_back({pair.Source, pair.Destination, 0, true});
    const QDir root(pair.Source);
    QDirIterator it(pair.Source, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Copying /a/docs to /b/new turns the entry /a/docs/x/1.txt into /b/new/x/1.txt.
        const QString target = pair.Destination + u'/' + root.relativeFilePath(path);
        steps.push_back({path, target, info.isDir() ? 0 : info.size(), info.isDir()});
    }
}

// Everything below a folder that a delete removes, files first and deeper folders before the
// folders holding them. A link is removed itself, never followed.
void PlanDelete(const QString& path, std::vector<QString>& files, std::vector<QString>& folders) {
    const QFileInfo info(path);
    if (!Exists(info)) {
        return;  // already gone: nothing to do
    }
    // isDir() looks through a link, so a link to a folder has to be recognised separately to be
    // removed as a plain file.
    if (!info.isDir() || info.isSymLink()) {
        files.push_back(path);
        return;
    }
    std::vector<QString> inner;
    QDirIterator it(path, kEverything, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo entryInfo = it.fileInfo();
        if (entryInfo.isDir() && !entryInfo.isSymLink()) {
            inner.push_back(entry);
        } else {
            files.push_back(entry);
        }
    }
    // A path is longer than that of any folder above it, so sorting by length puts /a/b/c (6
    // characters) before /a/b (4). Folders of equal length cannot contain one another, so their
    // order does not matter.
    std::sort(inner.begin(), inner.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    folders.insert(folders.end(), inner.begin(), inner.end());
    folders.push_back(path);
}

class TCopyRun {
public:
    TCopyRun(TFileOpObserver& observer, bool confirmOverwrite)
        : FObserver(observer), FConfirmOverwrite(confirmOverwrite) {}

    void Run(const std::vector<TFilePair>& pairs) {
        std::vector<TCopyStep> steps;
        // Every pair is planned before Begin, so the totals cover the whole list.
        for (const TFilePair& pair : pairs) {
            PlanCopy(pair, steps);
        }
        for (const TCopyStep& step : steps) {
            if (!step.IsFolder) {
                FProgress.BytesTotal += step.Size;
                ++FProgress.FilesTotal;
            }
        }
        FObserver.Begin(TFileOpKind::Copy, FProgress);
        for (const TCopyStep& step : steps) {
            if (step.IsFolder) {
                MakeFolder(step);
            } else {
                CopyFile(step);
            }
        }
    }

private:
    void MakeFolder(const TCopyStep& step) {
        // MakePath also succeeds for a folder that already exists, so copying onto an existing
        // tree merges into it.
        const QString reason = folders::MakePath(step.Destination);
        if (!reason.isEmpty()) {
            throw EError(CopyFailure(step.Source, step.Destination, reason));
        }
    }

    // False when the existing destination is to be kept.
    bool MayReplace(const TCopyStep& step) {
        const QFileInfo target(step.Destination);
        if (!Exists(target)) {
            return true;
        }
        // This test and the next come before the overwrite setting is looked at, so they hold even
        // when no questions are asked: a file does not replace a folder, nor itself.
        if (target.isDir()) {
            throw EError(CopyFailure(step.Source, step.Destination, fileerror::Reason(EISDIR)));
        }
        // Canonical paths have links resolved, so a destination that reaches the source through a
        // link is recognised as the same file.
        if (target.canonicalFilePath() == QFileInfo(step.Source).canonicalFilePath()) {
            throw EError(
                CopyFailure(step.Source, step.Destination, QStringLiteral("це той самий файл")));
        }
        if (!FConfirmOverwrite || FReplaceAll) {
            return true;
        }
        switch (FObserver.AskOverwrite(step.Destination)) {
            case TOverwriteAnswer::Yes:
                return true;
            case TOverwriteAnswer::YesToAll:
                // Stays set for all remaining steps, across pairs, until this run ends.
                FReplaceAll = true;
                return true;
            case TOverwriteAnswer::No:
                return false;
            case TOverwriteAnswer::Cancel:
                break;
        }
        // Cancel leaves the switch to get here; Execute catches this and reports no error.
        throw TCancelled();
    }

    void CopyFile(const TCopyStep& step) {
        FProgress.CurrentFile = step.Source;
        FObserver.Progress(FProgress);
        if (!MayReplace(step)) {
            // A kept file counts with its full size, so the totals are still reached: three
            // 10-byte files with one kept end at 30 of 30 bytes and 3 of 3 files.
            Advance(step.Size, true);
            return;
        }
        const auto fail = [&](const QString& reason) {
            return EError(CopyFailure(step.Source, step.Destination, reason));
        };
        // A pair naming a single file has no folder step, so its parent folder is made here.
        const QString folderReason = folders::MakePath(QFileInfo(step.Destination).absolutePath());
        if (!folderReason.isEmpty()) {
            throw fail(folderReason);
        }
        QFile in(step.Source);
        if (!in.open(QIODevice::ReadOnly)) {
            throw fail(fileerror::Reason(in));
        }
        // The bytes go to a temporary file beside the destination; only commit() renames it
        // into place, and a QSaveFile destroyed before that removes it.
        QSaveFile out(step.Destination);
        if (!out.open(QIODevice::WriteOnly)) {
            throw fail(fileerror::Reason(out));
        }
        QByteArray block;
        // An empty source skips the loop, yet commit() below still creates the empty destination.
        while (!in.atEnd()) {
            block = in.read(kBlockSize);
            // An empty block alone does not mean failure; only the device's error state does.
            if (block.isEmpty() && in.error() != QFileDevice::NoError) {
                throw fail(fileerror::Reason(in));
            }
            if (out.write(block) != block.size()) {
                throw fail(fileerror::Reason(out));
            }
            Advance(block.size(), false);
            // Throwing here destroys the uncommitted QSaveFile, so an existing destination keeps
            // its old contents.
            if (FObserver.CancelRequested()) {
                throw TCancelled();
            }
        }
        out.setPermissions(in.permissions());
        if (!out.commit()) {
            throw fail(fileerror::Reason(out));
        }
        // Must follow commit(), because the file is opened again by its final name. If that fails,
        // the copy still counts as done.
        KeepModificationTime(in, step.Destination);
        Advance(0, true);
    }

    // The copy keeps its source's modification time, as shell copies do.
    static void KeepModificationTime(const QFile& source, const QString& destination) {
        QFile copy(destination);
        if (copy.open(QIODevice::ReadOnly)) {
            copy.setFileTime(source.fileTime(QFileDevice::FileModificationTime),
                             QFileDevice::FileModificationTime);
        }
    }

    // Called with the size of each block and finally with 0 bytes to count the file: 2.5 MiB gives
    // steps of 1, 1 and 0.5 MiB, then the file count.
    void Advance(qint64 bytes, bool fileDone) {
        FProgress.BytesDone += bytes;
        if (fileDone) {
            ++FProgress.FilesDone;
        }
        FObserver.Progress(FProgress);
    }

    TFileOpObserver& FObserver;
    bool FConfirmOverwrite;
    bool FReplaceAll = false;
    TFileOpProgress FProgress;
};

void RemoveOne(const QString& path) {
    std::error_code error;
    // Removes a file, a link itself or an empty folder. A path that is already gone sets no error,
    // so overlapping entries in the list do no harm.
    std::filesystem::remove(NativePath(path), error);
    if (error) {
        throw EError(DeleteFailure(path, fileerror::Reason(error.value())));
    }
}

void RunDelete(const std::vector<TFilePair>& pairs, TFileOpObserver& observer) {
    std::vector<QString> files;
    std::vector<QString> folders;
    for (const TFilePair& pair : pairs) {
        PlanDelete(pair.Source, files, folders);
    }
    TFileOpProgress progress;
    // Only files are counted; the byte totals stay 0 for a delete.
    progress.FilesTotal = static_cast<int>(files.size());
    observer.Begin(TFileOpKind::Delete, progress);
    for (const QString& file : files) {
        // Polled before each file, so a cancel keeps the remaining files and all folders, while
        // files already removed stay removed.
        if (observer.CancelRequested()) {
            throw TCancelled();
        }
        progress.CurrentFile = file;
        RemoveOne(file);
        ++progress.FilesDone;
        observer.Progress(progress);
    }
    // Runs after the files of all pairs are gone, since a folder can only be removed once empty.
    // No cancel is polled here.
    for (const QString& folder : folders) {
        RemoveOne(folder);
    }
}

}  // namespace

void TFileOperation::Add(const QString& source, const QString& destination) {
    FPairs.push_back({source, destination});
}

bool TFileOperation::Execute(TFileOpObserver& observer) const {
    bool done = false;
    try {
        if (FKind == TFileOpKind::Copy) {
            TCopyRun(observer, FConfirmOverwrite).Run(FPairs);
        } else {
            RunDelete(FPairs, observer);
        }
        // Reached only when the run returned normally; a cancel or an EError leaves the result
        // false.
        done = true;
    } catch (const TCancelled&) {
    } catch (const EError& e) {
        observer.ShowError(e.Message());
    }
    // Also called when planning failed, so an observer can get End without a preceding Begin.
    observer.End();
    return done;
}

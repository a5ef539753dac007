#pragma once

#include <QString>
#include <vector>

// The program's multi-file copy and delete, in the manner of a desktop shell's file operation:
// one list of sources (each with its own destination when copying), executed at once with
// progress, overwrite questions and cancel through an observer.
enum class TFileOpKind { Copy, Delete };

// The answer to "the destination exists, replace it?".
enum class TOverwriteAnswer { Yes, YesToAll, No, Cancel };

struct TFileOpProgress {
    qint64 BytesDone = 0;
    qint64 BytesTotal = 0;
    int FilesDone = 0;
    int FilesTotal = 0;
    QString CurrentFile;  // the source being copied or the path being deleted
};

// What the operation tells and asks while it runs. A window shows a progress dialog; a script
// answers from its flags.
class TFileOpObserver {
public:
    virtual ~TFileOpObserver() = default;

    virtual void Begin(TFileOpKind kind, const TFileOpProgress& total) {}
    virtual void Progress(const TFileOpProgress& progress) = 0;
    // Polled between blocks and files; true ends the operation.
    virtual bool CancelRequested() { return false; }
    virtual TOverwriteAnswer AskOverwrite(const QString& destination) = 0;
    // A failure, with the system's message; the operation ends after it.
    virtual void ShowError(const QString& message) = 0;
    virtual void End() {}
};

struct TFilePair {
    QString Source;
    QString Destination;  // empty when deleting
};

class TFileOperation {
public:
    explicit TFileOperation(TFileOpKind kind) : FKind(kind) {}

    // Copy: source is a file or a folder (copied with everything in it) and destination the
    // full path it gets. Delete: source is a file or a folder (deleted with its contents).
    void Add(const QString& source, const QString& destination = QString());
    const std::vector<TFilePair>& Pairs() const { return FPairs; }
    TFileOpKind Kind() const { return FKind; }

    // When false, an existing destination file is replaced without a question.
    void SetConfirmOverwrite(bool confirm) { FConfirmOverwrite = confirm; }

    // Runs the whole list. True when it ended without error or cancel (a file the user chose not
    // to replace is no error). A file is copied to a temporary name beside its destination,
    // flushed to disk and renamed into place, so a cancelled or failed copy never leaves a half
    // file under the real name; files finished before a failure stay, as in any shell copy.
    bool Execute(TFileOpObserver& observer) const;

private:
    TFileOpKind FKind;
    bool FConfirmOverwrite = true;
    std::vector<TFilePair> FPairs;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"

// What the undo processor needs of its editor: the document, where the caret stands, the field
// being edited, and the way back to a recorded caret and field.
class IMvUndoEditor {
public:
    virtual TMvTextStorage* UndoDocument() const = 0;
    // The caret as paragraph index and offset.
    virtual void CaretPlace(int& paragraph, int& offset) const = 0;
    virtual void RestoreCaret(int paragraph, int offset) = 0;
    // The active input object's index in the object list (-1: none).
    virtual int ActiveObjectIndex() const = 0;
    // Makes the object the one being edited.
    virtual void EditObject(TMvTextObject& object) = 0;

protected:
    ~IMvUndoEditor() = default;
};

enum TMvUndoSaveMode : int { usmDisk, usmMemory };
enum TMvUndoKind : int { ukCaret = 0, ukSelection = 1, ukTyping = 2 };

// One recorded state: a snapshot of the document (in template mode) and of the fields' values,
// with the caret and the modification state of the moment.
struct TMvUndoData {
    QByteArray document;  // native format; empty when not recorded (protected mode)
    QString values;       // each value followed by U+0001 U+0001
    bool hasDocument = false;
    int textMode = tmTemplate;
    int kind = ukCaret;
    int caretParagraph = 0;
    int caretOffset = 0;
    bool templateModified = false;
    bool formModified = false;
    int objectIndex = -1;  // protected mode: the field whose value is recorded
    bool allValues = true;
};

// The editor's undo history. Records are numbered 1 ... n; p is the record the document stands
// at (p = n + 1: the current state is not recorded). An undo from the top records the current
// state first, so that redo can return to it; a new edit after undoing keeps every record, so
// further undos pass back through the states that were undone.
class TMvUndoProcessor {
public:
    static constexpr QChar ValueSeparator = u'\u0001';

    explicit TMvUndoProcessor(IMvUndoEditor& editor);
    ~TMvUndoProcessor();

    int UndoLevel() const { return FUndoLevel; }
    void SetUndoLevel(int level);
    TMvUndoSaveMode UndoSaveMode() const { return FSaveMode; }
    void SetUndoSaveMode(TMvUndoSaveMode mode);
    QString RootTempDirectory() const { return FRootTempDirectory; }
    // A directory that does not exist raises "Directory not exists !" and keeps the old one.
    void SetRootTempDirectory(const QString& directory);
    QString FileTemplateExt = QStringLiteral(".MVD");
    QString FileFieldsExt = QStringLiteral(".FLD");

    bool Enabled() const { return FEnabled; }
    void Enable(bool enabled) { FEnabled = enabled; }

    // Records the present state before an edit. allValues false: in protected mode only the
    // value of the object with that index.
    void SaveState(TMvUndoKind kind, bool allValues = true, int objectIndex = -1);
    bool CanUndo() const { return FEnabled && FPosition > 1; }
    bool CanRedo() const { return FEnabled && FPosition < Count(); }
    // A failure shows as "Помилка відміни" ("Помилка повтору") and clears the history.
    void Undo();
    void Redo();
    // Clears and starts again ("Помилка переініціалізаціїї процессора відміни дій." on failure).
    void Reset();
    void Clear();

    int Count() const { return static_cast<int>(FRecords.size()); }
    int Position() const { return FPosition; }

private:
    struct Record {
        TMvUndoData data;
        // Where each paragraph lies in the document snapshot, kept in memory in either mode.
        std::vector<TMvNativeSnapshot::Paragraph> paragraphs;
        QString documentFile;  // disk mode: where the snapshots are
        QString valuesFile;
    };
    std::unique_ptr<Record> Capture(TMvUndoKind kind, bool allValues, int objectIndex) const;
    void Append(std::unique_ptr<Record> record);
    // `current`: a snapshot of the document as it stands, when one was just taken.
    void Restore(const Record& record, const TMvNativeSnapshot* current);
    // Puts back the paragraphs in which the document differs from the record's snapshot, when
    // that is all it differs in; false when the whole snapshot must be read instead.
    bool RestoreDifferingParagraphs(const Record& record, const QByteArray& bytes,
                                    const TMvNativeSnapshot* current);
    void Store(Record& record, int number);
    QByteArray DocumentBytes(const Record& record) const;
    QString ValuesText(const Record& record) const;
    void DeleteFiles(const Record& record) const;
    QString SessionDirectory();

    IMvUndoEditor& FEditor;
    std::vector<std::unique_ptr<Record>> FRecords;
    int FPosition = 1;
    int FUndoLevel = 20;
    bool FEnabled = true;
    TMvUndoSaveMode FSaveMode = usmMemory;
    QString FRootTempDirectory;
    QString FSessionDirectory;  // a new GUID-named folder under the root, made when first used
    int FFileNumber = 0;
};

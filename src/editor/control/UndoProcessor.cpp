/*
 * Keeps a history of editor states and puts them back for undo and redo. SaveState captures the
 * document, its field values, modified flags and caret into a record; Append adds it to the list
 * and drops the oldest when the limit is reached. FPosition is a 1-based place in that list, and
 * one past the end means that the live document is not itself recorded. Undo and Redo move
 * FPosition and hand the record there to Restore. In disk mode a record's contents live in
 * numbered files of a session directory, which are deleted along with the record.
 */
#include "editor/control/UndoProcessor.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <optional>

#include "core/Error.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/LineKeeper.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/objects/InputObject.h"

namespace {

const QString UndoFailed = QStringLiteral("Помилка відміни");
const QString RedoFailed = QStringLiteral("Помилка повтору");
const QString ResetFailed = QStringLiteral("Помилка переініціалізаціїї процессора відміни дій.");

// Follows each value when a record's values are joined, so an empty value still takes a place: "a"
// and an empty one split back into "a" and two empty strings, the last coming from the closing
// separator.
QString Separator() {
    return QString(2, TMvUndoProcessor::ValueSeparator);
}

QString ValueOf(const TMvTextObject& object) {
    return object.FieldValue().toString();
}

// The document's input objects in object-list order.
std::vector<TMvTextObject*> InputObjects(const TMvTextStorage& document) {
    std::vector<TMvTextObject*> objects;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        if (document.Objects(i)->IsInputClass()) {
            objects.push_back(document.Objects(i));
        }
    }
    return objects;
}

// A short write throws like a failed open, so a truncated file does not pass for a stored state.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw EError(QStringLiteral("Cannot write %1").arg(name));
    }
}

QByteArray ReadFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EError(QStringLiteral("Cannot read %1").arg(name));
    }
    return file.readAll();
}

}  // namespace

TMvUndoProcessor::TMvUndoProcessor(IMvUndoEditor& editor)
    : FEditor(editor), FRootTempDirectory(QDir::tempPath()) {}

// Clear goes first because rmdir removes a directory only when it is empty.
TMvUndoProcessor::~TMvUndoProcessor() {
    Clear();
    if (!FSessionDirectory.isEmpty()) {
        QDir().rmdir(FSessionDirectory);
    }
}

void TMvUndoProcessor::SetUndoLevel(int level) {
    FUndoLevel = std::clamp(level, 0, 100);
    while (Count() > std::max(FUndoLevel, 0) && !FRecords.empty()) {
        // Oldest records go first, and the position shifts with them. With 5 records, position 6
        // and a new level of 3, two are dropped and the position becomes 4, still one past the
        // end.
        DeleteFiles(*FRecords.front());
        FRecords.erase(FRecords.begin());
        FPosition = std::max(1, FPosition - 1);
    }
}

void TMvUndoProcessor::SetUndoSaveMode(TMvUndoSaveMode mode) {
    if (mode != FSaveMode) {
        Clear();
        FSaveMode = mode;
    }
}

// Takes effect only while no session directory exists; once SessionDirectory has made one, that
// one stays in use.
void TMvUndoProcessor::SetRootTempDirectory(const QString& directory) {
    if (!QDir(directory).exists()) {
        throw EError(QStringLiteral("Directory not exists !"));
    }
    FRootTempDirectory = directory;
}

// The directory is made on first use, so a history held in memory creates nothing on disk. The
// fresh UUID keeps the file numbers of different processors apart.
QString TMvUndoProcessor::SessionDirectory() {
    if (FSessionDirectory.isEmpty()) {
        const QString name = QUuid::createUuid().toString(QUuid::WithBraces);
        QDir root(FRootTempDirectory);
        if (!root.mkpath(name)) {
            throw EError(QStringLiteral("Cannot create %1").arg(root.filePath(name)));
        }
        FSessionDirectory = root.filePath(name);
    }
    return FSessionDirectory;
}

std::unique_ptr<TMvUndoProcessor::Record> TMvUndoProcessor::Capture(TMvUndoKind kind,
                                                                    bool allValues,
                                                                    int objectIndex) const {
    TMvTextStorage& document = *FEditor.UndoDocument();
    auto record = std::make_unique<Record>();
    TMvUndoData& d = record->data;
    d.textMode = document.TextMode();
    d.kind = kind;
    FEditor.CaretPlace(d.caretParagraph, d.caretOffset);
    // The template flag is recorded only when the form flag is not set; with both set, the state
    // counts as a form change.
    d.templateModified = document.IsModified() && !document.IsFormModified();
    d.formModified = document.IsFormModified();
    // Only protected text can record a single field. In other modes all input values are taken and
    // the object index is stored as -1.
    d.allValues = d.textMode != tmProtected || allValues;
    d.objectIndex = d.textMode == tmProtected ? objectIndex : -1;
    // Without a valid object index there is no single field to read, so the record falls back to
    // all values.
    if (!d.allValues && (objectIndex < 0 || objectIndex >= document.ObjectCount())) {
        d.allValues = true;
    }
    if (d.textMode == tmTemplate) {
        d.hasDocument = true;
        TMvNativeSnapshot snapshot = mvnative::Snapshot(document);
        d.document = std::move(snapshot.bytes);
        record->paragraphs = std::move(snapshot.paragraphs);
    }
    if (d.allValues) {
        for (const TMvTextObject* object : InputObjects(document)) {
            d.values += ValueOf(*object) + Separator();
        }
    } else {
        d.values = ValueOf(*document.Objects(objectIndex)) + Separator();
    }
    return record;
}

// Moves the contents into files in disk mode and clears them from memory. The file names left in
// the record later tell DocumentBytes and ValuesText where to read.
void TMvUndoProcessor::Store(Record& record, int number) {
    if (FSaveMode != usmDisk) {
        return;
    }
    const QDir dir(SessionDirectory());
    if (record.data.hasDocument) {
        record.documentFile = dir.filePath(QString::number(number) + FileTemplateExt);
        WriteFile(record.documentFile, record.data.document);
        record.data.document.clear();
    }
    record.valuesFile = dir.filePath(QString::number(number) + FileFieldsExt);
    // Two bytes per UTF-16 unit in memory order; ValuesText halves the size to get the length
    // back.
    const QByteArray utf16(reinterpret_cast<const char*>(record.data.values.utf16()),
                           record.data.values.size() * 2);
    WriteFile(record.valuesFile, utf16);
    record.data.values.clear();
}

QByteArray TMvUndoProcessor::DocumentBytes(const Record& record) const {
    return record.documentFile.isEmpty() ? record.data.document : ReadFile(record.documentFile);
}

QString TMvUndoProcessor::ValuesText(const Record& record) const {
    if (record.valuesFile.isEmpty()) {
        return record.data.values;
    }
    const QByteArray bytes = ReadFile(record.valuesFile);
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

void TMvUndoProcessor::DeleteFiles(const Record& record) const {
    if (!record.documentFile.isEmpty()) {
        QFile::remove(record.documentFile);
    }
    if (!record.valuesFile.isEmpty()) {
        QFile::remove(record.valuesFile);
    }
}

void TMvUndoProcessor::Append(std::unique_ptr<Record> record) {
    if (FUndoLevel == 0) {
        return;
    }
    if (Count() >= FUndoLevel) {
        DeleteFiles(*FRecords.front());
        FRecords.erase(FRecords.begin());
    }
    // The number keeps growing as old records are dropped, so a new file does not take the name of
    // one still in use.
    Store(*record, ++FFileNumber);
    FRecords.push_back(std::move(record));
}

void TMvUndoProcessor::SaveState(TMvUndoKind kind, bool allValues, int objectIndex) {
    if (!FEnabled || !FEditor.UndoDocument()) {
        return;
    }
    Append(Capture(kind, allValues, objectIndex));
    FPosition = Count() + 1;
}

// With records A and B the position is 3. The first undo appends the live state C, sets the
// position to 3, steps to 2 and restores B; a redo then goes to 3 and restores C.
void TMvUndoProcessor::Undo() {
    if (!CanUndo()) {
        return;
    }
    try {
        std::optional<TMvNativeSnapshot> current;
        if (FPosition > Count()) {
            // The state reached by the edits is recorded, so that redo comes back to it.
            const TMvUndoData& last = FRecords.back()->data;
            std::unique_ptr<Record> record =
                Capture(static_cast<TMvUndoKind>(last.kind), last.allValues, last.objectIndex);
            // Copied before Append, since storing to disk clears the record's bytes. Restore
            // compares against this copy instead of taking a second snapshot.
            if (record->data.hasDocument) {
                current = TMvNativeSnapshot{record->data.document, record->paragraphs};
            }
            Append(std::move(record));
            FPosition = Count();
        }
        --FPosition;
        Restore(*FRecords.at(static_cast<size_t>(FPosition - 1)), current ? &*current : nullptr);
    } catch (const std::exception&) {
        // The position may have moved without the document following, so the whole history is
        // dropped.
        Clear();
        throw EError(UndoFailed);
    }
}

void TMvUndoProcessor::Redo() {
    if (!CanRedo()) {
        return;
    }
    try {
        ++FPosition;
        Restore(*FRecords.at(static_cast<size_t>(FPosition - 1)), nullptr);
    } catch (const std::exception&) {
        Clear();
        throw EError(RedoFailed);
    }
}

// Returns true when the document's text now matches the record, and false when the caller has to
// load the whole snapshot.
bool TMvUndoProcessor::RestoreDifferingParagraphs(const Record& record, const QByteArray& bytes,
                                                  const TMvNativeSnapshot* current) {
    TMvTextStorage& document = *FEditor.UndoDocument();
    if (document.TextMode() != record.data.textMode || record.paragraphs.empty()) {
        return false;
    }
    std::optional<TMvNativeSnapshot> written;
    // Redo, and an undo that recorded no live state, pass no snapshot, so one is taken here. It is
    // declared outside this block because the pointer to it is used further down.
    if (!current) {
        written = mvnative::Snapshot(document);
        current = &*written;
    }
    const TMvNativeSnapshot target{bytes, record.paragraphs};
    const std::optional<TMvParagraphDifference> difference =
        mvnative::DifferingParagraphs(*current, target);
    if (!difference) {
        return false;
    }
    if (difference->count == 0) {
        return true;  // the document stands as recorded
    }
    const int styles = document.Styles().Count();
    try {
        document.ReplaceParagraphs(
            difference->first, difference->count,
            QByteArrayView(target.bytes)
                .sliced(difference->begin, difference->end - difference->begin));
    } catch (const EError&) {
        return false;  // refused before anything changed
    }
    // A style that only the replaced paragraphs used has left the list, where the recorded
    // document keeps it: the whole snapshot puts it back.
    return document.Styles().Count() == styles;
}

void TMvUndoProcessor::Restore(const Record& record, const TMvNativeSnapshot* current) {
    TMvTextStorage& document = *FEditor.UndoDocument();
    const TMvUndoData& d = record.data;
    {
        TMvUpdateBracket update(document);
        // Mostly an undo step changes a few paragraphs: only they are put back, and only they
        // are laid out again. Otherwise the snapshot replaces the whole text; the paragraphs it
        // leaves as they were keep their lines.
        std::optional<TMvLineKeeper> keeper;
        const QByteArray bytes = d.hasDocument ? DocumentBytes(record) : QByteArray();
        if (d.hasDocument && !RestoreDifferingParagraphs(record, bytes, current)) {
            keeper.emplace(document);
            mvnative::Load(document, bytes);
        }
        // Values are applied after the text, because the input objects are looked up in the
        // document as restored.
        const QStringList values = ValuesText(record).split(Separator());
        if (d.allValues) {
            const std::vector<TMvTextObject*> objects = InputObjects(document);
            for (size_t i = 0; i < objects.size() && i < static_cast<size_t>(values.size()); ++i) {
                try {
                    // A refused value costs only its own field: it beeps if a handler is set, and
                    // the loop goes on with the next.
                    objects[i]->SetFieldValue(values[static_cast<qsizetype>(i)]);
                } catch (const EError&) {
                    if (mvinput::Beep) {
                        mvinput::Beep();
                    }
                }
            }
        } else if (d.objectIndex < document.ObjectCount() && !values.isEmpty()) {
            TMvTextObject& object = *document.Objects(d.objectIndex);
            // The field is made the edited one before its value is set. An error here is not
            // caught locally, so it ends the whole undo or redo.
            FEditor.EditObject(object);
            object.SetFieldValue(values.front());
            object.UpdateContent();
        }
        // Set after the text and values, so that the recorded flags have the last word over any
        // change made while restoring.
        document.SetModified(d.templateModified ? 1 : 0, 0);
        document.SetFormModified(d.formModified);
        if (keeper) {
            keeper->GiveBack();
        }
    }
    // The recorded paragraph and offset refer to the restored text, and EditObject may have moved
    // the caret, so this comes last.
    FEditor.RestoreCaret(d.caretParagraph, d.caretOffset);
}

void TMvUndoProcessor::Clear() {
    for (const auto& record : FRecords) {
        DeleteFiles(*record);
    }
    FRecords.clear();
    // One past the end of an empty list, the same place SaveState leaves after the last record.
    FPosition = 1;
}

void TMvUndoProcessor::Reset() {
    try {
        Clear();
        // Numbering can start again because Clear has just deleted the files that used the earlier
        // numbers.
        FFileNumber = 0;
    } catch (const std::exception&) {
        throw EError(ResetFailed);
    }
}

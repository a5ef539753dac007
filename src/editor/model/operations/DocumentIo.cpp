#include "editor/model/operations/DocumentIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/Copying.h"
#include "platform/files/FileError.h"

namespace mvdocio {

const TMvFilterClass& DetectFilter(QIODevice& stream) {
    // The signatures of a fixed length first: a file one of them claims for sure (100) is not
    // read further, however long it is.
    int score = 0;
    const TMvFilterClass* found =
        mvfilters::Detect(stream.peek(mvfilters::LongestFixedSignature()), &score);
    if (score < 100 && mvfilters::LongestSignature() > mvfilters::LongestFixedSignature()) {
        // A file is read no further than it goes; a pipe, as far as a filter that judges the
        // whole of the data may sensibly look ahead.
        constexpr qint64 longestLookAhead = 1 << 20;
        const qint64 available = stream.isSequential() ? longestLookAhead : stream.bytesAvailable();
        const qint64 length = std::min<qint64>(mvfilters::LongestSignature(), available);
        found = mvfilters::Detect(stream.peek(length));
    }
    if (!found) {
        throw EError(QStringLiteral("!!!!"));
    }
    return *found;
}

void LoadFromStream(TMvTextStorage& document, QIODevice& stream, const TMvFilterClass* filter) {
    document.SetTextMode(tmTemplate);
    document.LoadDamage.clear();
    TMvUpdateBracket update(document);
    auto afterLoad = [&document] {
        // Reloads the paper dimensions of a named size, as the page setup expects them; what
        // the file itself gave of the page setup stays as it was.
        if (document.SectionCount() > 0) {
            TMvSection* first = document.Sections(0);
            if (first->PaperSize() != psCustom) {
                const int given = first->SetupGivenFlags();
                first->SetPaperSize(first->PaperSize());
                first->SetSetupGivenFlags(given);
            }
        }
        std::vector<TMvTextObject*> objects;
        for (int i = 0; i < document.ObjectCount(); ++i) {
            objects.push_back(document.Objects(i));
        }
        for (TMvTextObject* object : objects) {
            object->DocumentLoaded();
        }
    };
    try {
        const TMvFilterClass& chosen = filter ? *filter : DetectFilter(stream);
        chosen.create(&document)->LoadFromStream(stream);
    } catch (...) {
        afterLoad();
        throw;
    }
    afterLoad();
}

void LoadFromFile(TMvTextStorage& document, const QString& fileName, const TMvFilterClass* filter) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, file);
    }
    LoadFromStream(document, file, filter);
    document.LoadedFileName = fileName;
    document.SetModified(1, 0);
}

namespace {

// The main text in a new template-mode document, section by section with the page setup.
// Every field of the copy empty, every region one row.
void EmptyFields(TMvTextStorage& copy) {
    std::vector<TMvTextObject*> regions;
    for (int i = 0; i < copy.ObjectCount(); ++i) {
        TMvTextObject* object = copy.Objects(i);
        if (object->IsInputClass()) {
            object->SetFieldValue(QString());
        } else if (object->RepetitionCount() > 0) {
            // Shrinking waits until the index walk is over, because fewer rows can mean fewer
            // objects and shifted indexes.
            regions.push_back(object);
        }
    }
    for (TMvTextObject* region : regions) {
        region->SetRepetitionCount(1);
    }
}

// Every input field of the copy dissolved into its text (prefix, value and suffix, without
// the delimiters); other objects stay.
void FieldsToText(TMvTextStorage& copy) {
    // Walked from the back, so that taking out an object shifts only indexes already visited.
    for (int i = copy.ObjectCount() - 1; i >= 0; --i) {
        if (const TMvTextObject* field = copy.Objects(i); field->IsInputClass()) {
            copy.RemoveObjects(field->BeginPos(), field->EndPos());
        }
    }
}

std::unique_ptr<TMvTextStorage> MainTextCopy(const TMvTextStorage& document) {
    // Through the last paragraph's mark: the last paragraph comes whole, with its style and its
    // mark's formatting, as every other one.
    TMvParagraph* last = document.Paragraphs(document.MainCount() - 1);
    TMvSelection all;
    all.Set(document.Paragraphs(0), 0, last, last->Length());
    std::unique_ptr<TMvTextStorage> copy = mvcopy::CopySelection(document, all);
    copy->SetTextMode(tmTemplate);
    mvstream::AssignProperties(copy->DefaultPageStyle(),
                               const_cast<TMvTextStorage&>(document).DefaultPageStyle());
    // The paragraph the copy was inserted into stays behind the copied text.
    while (copy->MainCount() > document.MainCount()) {
        copy->DeleteParagraph(copy->MainCount() - 1);
    }
    for (int i = 1; i < document.SectionCount(); ++i) {
        copy->SplitSection(*copy->Paragraphs(document.Sections(i)->First()->Index()));
    }
    for (int i = 0; i < document.SectionCount(); ++i) {
        mvstream::AssignProperties(*copy->Sections(i), *document.Sections(i));
        for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
            const auto k = static_cast<TMvHeaderFooterKind>(kind);
            if (const TMvTextStorage* text = document.Sections(i)->HeaderFooter(k)) {
                copy->Sections(i)->SetHeaderFooter(k, MainTextCopy(*text));
            }
        }
    }
    copy->SetModified(0, 0);
    return copy;
}

void WriteWith(const TMvFilterClass& filterClass, TMvTextStorage& document, QIODevice& stream,
               TMvSaveMode mode) {
    std::unique_ptr<TMvCustomFilter> filter = filterClass.create(&document);
    // A filter without this interface is simply not told the mode.
    if (auto* byMode = dynamic_cast<IMvSaveModeFilter*>(filter.get())) {
        byMode->SetSaveMode(mode);
    }
    filter->SaveToStream(stream);
}

}  // namespace

void SaveToStream(TMvTextStorage& document, QIODevice& stream, const TMvFilterClass* filter,
                  TMvSaveMode mode) {
    mvnative::Register();
    const TMvFilterClass& chosen = filter ? *filter : TMvNativeFilter::Class();
    try {
        if (mode == smCopy || mode == smEmptyFields) {
            std::unique_ptr<TMvTextStorage> copy = MainTextCopy(document);
            if (mode == smEmptyFields) {
                EmptyFields(*copy);
            } else {
                FieldsToText(*copy);
            }
            WriteWith(chosen, *copy, stream, mode);
        } else {
            WriteWith(chosen, document, stream, mode);
        }
    } catch (...) {
        document.SetModified(0, 0);
        throw;
    }
    document.SetModified(0, 0);
}

void SaveToFile(TMvTextStorage& document, const QString& fileName, const TMvFilterClass* filter,
                TMvSaveMode mode) {
    if (!filter) {
        filter = mvfilters::FilterForExtension(QFileInfo(fileName).suffix());
    }
    QSaveFile file(fileName);
    // Unbuffered: the file's own buffer takes a short write (the disk full, the file at its
    // largest size) as done and drops the rest; written directly, the writer sees it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw EFileError(fileerror::CreateLead, file);
    }
    SaveToStream(document, file, filter, mode);
    if (!file.commit()) {
        throw EFileError(fileerror::WriteLead, file);
    }
    document.SavedFileName = fileName;
}

void UnregisterTextFilter(const QString& filterName) {
    mvfilters::RemoveTextFilter(filterName);
    mvclipboard::RemoveClipboardFilter(filterName);
}

}  // namespace mvdocio

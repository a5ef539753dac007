#pragma once

#include <QIODevice>
#include <QString>

#include "editor/model/document/Filter.h"
#include "editor/model/document/TextStorage.h"

// Loading and saving documents through the registered filters.
namespace mvdocio {

// The registered filter that claims the leading bytes of the stream (the stream is left at
// its start; a filter that judges the whole stream sees all of a file, the first megabyte of a
// pipe); "!!!!" when none does.
const TMvFilterClass& DetectFilter(QIODevice& stream);

// Loads in template mode inside an update bracket, with the given filter or the detected one.
// The post-load steps (the first section's paper size again, every object told that the
// document is loaded: an empty date field that shows today takes today's date) run also after
// a failure, and the failure is passed on.
void LoadFromStream(TMvTextStorage& document, QIODevice& stream,
                    const TMvFilterClass* filter = nullptr);
// Loads a file, remembers its name and counts the document as modified once.
void LoadFromFile(TMvTextStorage& document, const QString& fileName,
                  const TMvFilterClass* filter = nullptr);

// What SaveToStream writes: the document itself, or a copy of its main text in template
// mode (its sections with their page setup), which leaves out whatever is not main text; the
// copy of smEmptyFields also leaves every field empty and every reproduction region one row,
// the copy of smCopy has its input fields turned into plain text.
enum TMvSaveMode : int { smDocument = 0, smEmptyFields = 1, smCopy = 2 };

// A filter that writes by the save mode (the RTF filter) is given it before writing.
class IMvSaveModeFilter {
public:
    virtual void SetSaveMode(TMvSaveMode mode) = 0;

protected:
    ~IMvSaveModeFilter() = default;
};

// Writes the document with the filter (none: the native one); both modification counters
// are reset afterwards, also after a failure.
void SaveToStream(TMvTextStorage& document, QIODevice& stream,
                  const TMvFilterClass* filter = nullptr, TMvSaveMode mode = smDocument);
// Writes the file (replaced whole, never left half-written) and remembers its name. Without a
// filter, the one registered for the file's extension, else the native one.
void SaveToFile(TMvTextStorage& document, const QString& fileName,
                const TMvFilterClass* filter = nullptr, TMvSaveMode mode = smDocument);

// Takes a filter (by name) out of the detection, the extension and the clipboard registries.
void UnregisterTextFilter(const QString& filterName);

}  // namespace mvdocio

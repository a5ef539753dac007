#pragma once

#include <QMimeData>
#include <memory>
#include <vector>

#include "editor/model/document/Filter.h"
#include "editor/model/document/TextStorage.h"

// The clipboard on the model's side, in MIME terms: the kit's native format under a private
// type, every registered clipboard filter's format ("text/rtf" ...), and plain text. A window
// hands the data to QClipboard as it is.
namespace mvclipboard {

inline constexpr char NativeType[] = "application/x-mervik-text-format";
inline constexpr char PlainTextType[] = "text/plain";
// The plain text of a Linux clipboard, as the text filters register it.
inline constexpr char PlainTextUtf8Type[] = "text/plain;charset=utf-8";

struct Format {
    QString mimeType;
    TMvFilterClass filter;
};

// Registers a filter for a clipboard format, kept in descending order of the filter's
// priority (the native format is registered by the first use of this unit).
void RegisterClipboardFilter(const QString& mimeType, const TMvFilterClass& filter);
// Takes every format of the filter (by name) out of the registry.
void RemoveClipboardFilter(const QString& filterName);
const std::vector<Format>& Formats();

// The selection as clipboard data: copied into a new document (with its objects in template
// mode), saved with each registered format's filter (a filter that cannot write leaves its
// format out), and as plain text ("text/plain") with the paragraphs on lines.
std::unique_ptr<QMimeData> CopyToMimeData(const TMvTextStorage& document,
                                          const TMvSelection& selection);
// Whether the data holds a format the kit reads.
bool CanPaste(const QMimeData& data);
// Inserts the clipboard data at the position: the first registered format present, in the
// registry's order (the native format, RTF, UTF-8 text), else plain text; "Invalid clipboard
// format!" when there is none. Tables are left out in a table cell and in protected mode; an
// object at the position may refuse the data. Returns the position after the inserted text.
TMvPosition PasteFromMimeData(TMvTextStorage& document, const TMvPosition& position,
                              const QMimeData& data);

}  // namespace mvclipboard

#pragma once

#include <QString>
#include <QStringView>

#include "editor/model/document/TextStorage.h"

// The main text of a document as plain text, as the text formats and the clipboard give it to
// other programs.
namespace mvplaintext {

// One line a paragraph, the lines joined by `lineEnd` (none after the last, so that reading the
// text back gives as many paragraphs again); a table gives one line a row, its cells separated
// by tabs and a cell's paragraphs by spaces. The marks that only the editor knows go: object
// placeholders and delimiters, soft hyphens; a non-breaking hyphen becomes "-", a line break
// `lineEnd`.
QString DocumentText(const TMvTextStorage& document, QStringView lineEnd);

}  // namespace mvplaintext

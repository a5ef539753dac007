#pragma once

#include <QString>
#include <memory>

class TMvTextStorage;
struct TMvFilterClass;

namespace tooldoc {

// Reads an editor document, native (".mvd"), RTF or plain text, told apart by its contents
// (or read with the filter given), with the input fields and regions it holds. An unreadable
// file is an EError naming it and the reason. A damaged RTF file is read as far as it goes,
// and its warning goes to standard error.
std::unique_ptr<TMvTextStorage> ReadDocument(const QString& path,
                                             const TMvFilterClass* filter = nullptr);

// Writes the document to path in filter's format. A file that cannot be written is an
// EFileError; a document the format refuses is an EError naming the file.
void WriteDocument(TMvTextStorage& document, const QString& path, const TMvFilterClass& filter);

// Writes the warning for a document whose load found it damaged, naming the file.
void WarnIfDamaged(const TMvTextStorage& document, const QString& path);

// The command's exit status: 1 once a warning was written (a damaged document), as the tool's
// other warnings give; otherwise 0.
int ExitStatus();

// Fonts and painting need a GUI application; the tool starts one for the commands that draw
// pages. Raises an EError when there is none.
void RequireGui();

}  // namespace tooldoc

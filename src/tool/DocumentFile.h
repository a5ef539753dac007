#pragma once

#include <QString>
#include <memory>

class TMvTextStorage;

namespace tooldoc {

// Reads an editor document, native (".mvd") or RTF, told apart by its contents, with the input
// fields and regions it holds. An unreadable file is an EError naming it and the reason.
std::unique_ptr<TMvTextStorage> ReadDocument(const QString& path);

// Fonts and painting need a GUI application; the tool starts one for the commands that draw
// pages. Raises an EError when there is none.
void RequireGui();

}  // namespace tooldoc

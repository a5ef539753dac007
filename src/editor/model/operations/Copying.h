#pragma once

#include <memory>

#include "editor/model/document/TextStorage.h"

// Copying text between documents. Text paragraphs travel with their paragraph and character
// styles (matched by name in the target, or copied); tables and embedded objects are not
// copied yet, and object placeholders and delimiters are left out.
namespace mvcopy {

// A new document holding the selected text; "Невозможно вставить пустое выделение" when the
// selection is empty.
std::unique_ptr<TMvTextStorage> CopySelection(const TMvTextStorage& document,
                                              const TMvSelection& selection);
// Inserts the main text of another document at the position of a text paragraph: the first
// source paragraph joins the text there, each further one starts a new paragraph (the rest of
// the target paragraph follows the last). Returns the position after the inserted text.
TMvPosition InsertDocument(TMvTextStorage& document, const TMvPosition& position,
                           const TMvTextStorage& source);

}  // namespace mvcopy

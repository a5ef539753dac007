#pragma once

#include <memory>

#include "editor/model/document/TextStorage.h"

// Copying text between documents. Paragraphs travel with their class (tables with their cells)
// and their paragraph and character styles, matched by name in the target (copied in when it
// has none), and with their embedded objects when asked.
namespace mvcopy {

// Inserts the selected text of another document at a position of a text paragraph and returns
// the position after it. A selection that takes in a paragraph mark splits the target
// paragraph: the first source paragraph's text joins the text before the position (and gives
// it its paragraph style), the following ones become paragraphs of their own, and the text of
// a last paragraph whose mark is not selected joins the text after the position. The source's
// named styles come in: a style of the same name and class is overwritten by the source's when
// objects are not copied, and kept otherwise. With `withObjects` every object inside the
// selection is cloned at its new place; when the selection itself is without objects the
// object placeholders and delimiters are left out (and no object is cloned).
// "Невозможно вставить пустое выделение" when the selection is unplaced or of this document.
TMvPosition InsertSelection(TMvTextStorage& document, const TMvPosition& position,
                            const TMvSelection& selection, bool withObjects);
// Pasting inside an object: the object refuses the whole selection when it refuses one of the
// objects starting in it, and may change the selection first; then InsertSelection.
TMvPosition PasteFrom(TMvTextStorage& document, const TMvPosition& position,
                      TMvSelection& selection, bool withObjects);
// A new document holding the selected text, with the source's styles, and with its objects
// when the selection's WithObjects says so; "Невозможно вставить пустое выделение" when the
// selection is empty. A selection that ends after a paragraph mark gives a last empty
// paragraph, so that pasting the copy breaks the paragraph there again.
std::unique_ptr<TMvTextStorage> CopySelection(const TMvTextStorage& document,
                                              const TMvSelection& selection);
// The main text of another document, up to its last paragraph mark, as InsertSelection.
TMvPosition InsertDocument(TMvTextStorage& document, const TMvPosition& position,
                           const TMvTextStorage& source, bool withObjects = true);

}  // namespace mvcopy

#pragma once

#include "editor/model/document/TextStorage.h"

// Formatting a selection and asking for the formatting common to it.
namespace mvformat {

// A style of the document's list is assigned to the selected characters; an unnamed style
// (formatting) is merged into each distinct run style of the selection, each composed once.
// One formatting change over the selection is recorded. "!!!!" for an empty selection.
void SetCharStyle(TMvTextStorage& document, const TMvSelection& selection,
                  const TMvCharStyle& style);
// The same per paragraph: a named style of the list is assigned, an unnamed one merged into
// the paragraph's style.
void SetParagraphStyle(TMvTextStorage& document, const TMvSelection& selection,
                       const TMvParagraphStyle& style);
// The page setup (orientation, paper size code, margins, gutter) goes to the first section;
// the whole text is reformatted.
void SetPageStyle(TMvTextStorage& document, const TMvSelection& selection,
                  const TMvPageStyle& page);
// Fills `style` with the formatting common to every selected character (the character before
// the position for an empty selection).
void GetCharStyle(const TMvTextStorage& document, const TMvSelection& selection,
                  TMvCharStyle& style);
void GetParagraphStyle(const TMvTextStorage& document, const TMvSelection& selection,
                       TMvParagraphStyle& style);

}  // namespace mvformat

// Lengths typed in dialogs: a number with an optional unit suffix.
namespace mvmeasure {

// Leading spaces are skipped, the longest prefix of digits and the decimal separator is the
// number, the trimmed rest names the unit ("см", "\"", "мм", "пк", "п"; anything else: the
// document's unit); the result is rounded twips.
int ParseMeasure(const QString& text, TMvMeasurementUnit documentUnit, QChar decimalSeparator);
// The unit a suffix names; an unknown suffix gives `fallback`.
TMvMeasurementUnit UnitOfSuffix(const QString& suffix, TMvMeasurementUnit fallback);

}  // namespace mvmeasure

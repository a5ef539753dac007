/*
 * Fills the storage the caller passes in with one fixed document that tests can share. The steps
 * build on each other: a style must be in the list before another can be its base, and the text
 * must be inserted before its second paragraph can be fetched, styled or wrapped in objects. The
 * table goes in after the objects, and its cells receive text through their first paragraphs. The
 * second section comes last and gets its own page setup and text.
 */
#pragma once

#include "editor/model/document/TextStorage.h"

// A document that uses every part of the model: several styles (named, unnamed, based on
// another), two sections, a table with text in its cells, and an object nested in another.
inline void BuildSampleDocument(TMvTextStorage& doc) {
    doc.SetMeasurementUnit(muMillimeters);
    doc.DefaultPageStyle().SetTopMargin(1134);

    auto heading = std::make_unique<TMvParagraphStyle>();
    heading->SetStyleName(QStringLiteral("Заголовок 1"));
    heading->SetBold(true);
    heading->SetHeight(16);
    heading->SetAlignment(paCenter);
    // The list takes ownership here, so later lines must use the returned pointer.
    auto* headingStyle = doc.Styles().AddAs(std::move(heading));
    headingStyle->SetBasedOn(doc.DefaultParagraphStyle());

    auto* title = static_cast<TMvTextParagraph*>(doc.Paragraphs(0));
    title->AssignStyle(headingStyle);
    // The line break in this text creates the second paragraph fetched next.
    doc.InsertText(TMvPosition(title, 0),
                   QStringLiteral("ПРОТОКОЛ\r\nСуддя: Іван Петренко, секретар\tА.Б."));
    auto* body = static_cast<TMvTextParagraph*>(doc.Paragraphs(1));
    body->AssignStyle(doc.DefaultParagraphStyle());

    TMvCharStyle bold;
    bold.SetBold(true);
    doc.SetCharStyle(*body, 7, 20, bold);
    TMvCharStyle accent;
    accent.SetItalic(true);
    accent.SetInt(spFontColor, 0x0000FF);
    doc.SetCharStyle(*body, 12, 20, accent);

    auto outer = std::make_unique<TMvTextObject>();
    outer->SetComment(QStringLiteral("Склад суду"));
    // Offset 7 is where the name begins and 20 lies just past it. The inner object starts at 12,
    // the surname, and shares that end.
    doc.InsertObjectAround(std::move(outer), TMvPosition(body, 7), TMvPosition(body, 20));
    auto inner = std::make_unique<TMvTextObject>();
    inner->SetAllowEdit(false);
    inner->StoreAdditionalInfo(QStringLiteral("surname"));
    doc.InsertObjectAround(std::move(inner), TMvPosition(body, 12), TMvPosition(body, 20));

    TMvTableParagraph* table = doc.InsertTable(TMvPosition(body, body->Length() - 1), 2, 0, 2);
    auto* firstCell = static_cast<TMvTextParagraph*>(table->CellAt(0, 0)->First());
    doc.InsertText(TMvPosition(firstCell, 0), QStringLiteral("Позивач"));
    auto* lastCell = static_cast<TMvTextParagraph*>(table->CellAt(1, 1)->First());
    doc.InsertText(TMvPosition(lastCell, 0), QStringLiteral("Відповідач\r\nдругий рядок"));
    TMvCharStyle italic;
    italic.SetItalic(true);
    doc.SetCharStyle(*lastCell, 0, 4, italic);
    table->CellAt(1, 1)->Border(TMvTableCell::Bottom).lineStyle = lsDouble;

    TMvSection* second = doc.AddSection();
    second->SetLandscape(true);
    second->SetPaperSize(psA5);
    doc.InsertText(TMvPosition(second->First(), 0), QStringLiteral("Кінець"));
}

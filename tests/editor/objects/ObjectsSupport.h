#pragma once

// Templates made in code for the tests of the input fields and reproduction regions.

#include <memory>

#include "../operations/EditingSupport.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/DateInputObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"
#include "editor/objects/ReproductingObject.h"

namespace fields {

using editing::Lines;
using editing::Text;

// A new document holding the lines given with "|" between them.
inline std::unique_ptr<TMvTextStorage> Document(const QString& lines) {
    mvobjects::RegisterClasses();
    auto document = std::make_unique<TMvTextStorage>();
    editing::Fill(*document, lines);
    return document;
}

// A new object of class T placed at (paragraph, offset).
template <class T>
T* Place(TMvTextStorage& document, int paragraph, int offset) {
    return static_cast<T*>(document.InsertObjectAt(
        std::make_unique<T>(), TMvPosition(document.Paragraphs(paragraph), offset)));
}

// A region over [from, to) of a paragraph.
inline TMvReproductingObject* Region(TMvTextStorage& document, int paragraph, int from, int to) {
    TMvParagraph* p = document.Paragraphs(paragraph);
    return static_cast<TMvReproductingObject*>(document.InsertObjectAround(
        std::make_unique<TMvReproductingObject>(), TMvPosition(p, from), TMvPosition(p, to)));
}

// The text of a field as it stands, delimiters and all.
inline QString FieldText(const TMvTextObject& field) {
    QString text;
    for (int i = 0; i < field.PartCount(); ++i) {
        text += field.GetPartText(i);
    }
    return text;
}

// Makes the field active and types its value over the edited text, as the editor would.
inline void Edit(TMvInputObject& field, const QString& text) {
    field.Activate(nullptr);
    field.SetPartText(1, mvinput::TextBegin + text + mvinput::TextEnd);
}

// A template with a field of every class and a region of one row holding two fields:
//   0 "Суддя: " text field "judge"
//   1 "Рішення: " list field "decision" (ListCheck), "Дата: " date field "date"
//   2 "Довідник: " reference-list field "ref"
//   3 "<region: [time] [note]>" region "journal"
struct Template {
    std::unique_ptr<TMvTextStorage> document;
    TMvEditObject* judge = nullptr;
    TMvComboBoxObject* decision = nullptr;
    TMvDateInputObject* date = nullptr;
    TMvDBGridObject* ref = nullptr;
    TMvReproductingObject* region = nullptr;
    TMvEditObject* time = nullptr;
    TMvEditObject* note = nullptr;
};

inline Template MakeTemplate() {
    Template t;
    t.document = Document(QStringLiteral("Суддя: |Рішення: , Дата: |Довідник: |Рядок: ; .|Кінець"));
    TMvTextStorage& d = *t.document;
    t.judge = Place<TMvEditObject>(d, 0, 7);
    t.judge->SetGrName(QStringLiteral("judge"));
    t.judge->SetPrefix(QStringLiteral("пан "));
    t.decision = Place<TMvComboBoxObject>(d, 1, 9);
    t.decision->SetGrName(QStringLiteral("decision"));
    t.decision->SetList({QStringLiteral("задовольнити"), QStringLiteral("відмовити")});
    t.decision->SetListCheck(true);
    const int dateAt = Text(d, 1)->ParagraphMarkOffset();
    t.date = Place<TMvDateInputObject>(d, 1, dateAt);
    t.date->SetGrName(QStringLiteral("date"));
    t.ref = Place<TMvDBGridObject>(d, 2, 10);
    t.ref->SetGrName(QStringLiteral("ref"));
    t.ref->SetListField(QStringLiteral("NAME"));
    t.ref->SetKeyFields(QStringLiteral("ID;KIND"));
    // "Рядок: ; ." : the region wraps "; ." and holds a field before ";" and one before ".".
    TMvTextParagraph* row = Text(d, 3);
    const int from = static_cast<int>(row->Chars().indexOf(u';'));
    t.region = Region(d, 3, from, row->ParagraphMarkOffset());
    t.region->SetComment(QStringLiteral("Журнал"));
    t.time = Place<TMvEditObject>(d, 3, t.region->BasePoint(0).Offset() + 1);
    t.time->SetGrName(QStringLiteral("time"));
    const int dot = static_cast<int>(Text(d, 3)->Chars().lastIndexOf(u'.'));
    t.note = Place<TMvEditObject>(d, 3, dot);
    t.note->SetGrName(QStringLiteral("note"));
    return t;
}

// "Рядок: ." (the first of the lines given) with a field "time" before the "." and a region
// over that first paragraph: with its mark each row is a paragraph of its own, without it the
// rows stand in the one paragraph.
struct FieldRow {
    std::unique_ptr<TMvTextStorage> document;
    TMvEditObject* time = nullptr;
    TMvReproductingObject* region = nullptr;
};

inline FieldRow MakeFieldRow(const QString& lines = QStringLiteral("Рядок: .|Кінець"),
                             bool withMark = true) {
    FieldRow r;
    r.document = Document(lines);
    r.time = Place<TMvEditObject>(*r.document, 0, 7);
    r.time->SetGrName(QStringLiteral("time"));
    TMvTextParagraph* row = Text(*r.document, 0);
    r.region = Region(*r.document, 0, 0, withMark ? row->Length() : row->ParagraphMarkOffset());
    return r;
}

// The main text with the fields' edit delimiters left out.
inline QString PlainLines(const TMvTextStorage& document) {
    return Lines(document).remove(mvinput::TextBegin).remove(mvinput::TextEnd);
}

}  // namespace fields

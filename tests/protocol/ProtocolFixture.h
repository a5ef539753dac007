#pragma once

// Protocol templates made in code: fields bound by name, regions of one row.

#include <QStringList>

#include "editor/model/Printers.h"
#include "editor/objects/ObjectsSupport.h"
#include "protocol/TavrinEditObject.h"

namespace protocolfixture {

// A new document of the lines given with "|" between them, with the program's classes known.
inline std::unique_ptr<TMvTextStorage> Document(const QString& lines) {
    protocolclasses::RegisterClasses();
    return fields::Document(lines);
}

// A field of class T named `name` at the end of paragraph p.
template <class T = TMvEditObject>
T* FieldAtEnd(TMvTextStorage& document, int p, const QString& name) {
    T* field = fields::Place<T>(document, p, editing::Text(document, p)->ParagraphMarkOffset());
    field->SetGrName(name);
    return field;
}

// Paragraph p's text after its label turned into a region of one row holding a field per name
// (the paragraph must end with one ';' per name and a '.'; each field follows its ';').
inline TMvReproductingObject* RegionOf(TMvTextStorage& document, int p, const QStringList& names) {
    TMvTextParagraph* text = editing::Text(document, p);
    const int from = static_cast<int>(text->Chars().indexOf(u';'));
    TMvReproductingObject* region = fields::Region(document, p, from, text->ParagraphMarkOffset());
    // From the last field to the first, so that the places before stay where they are.
    for (qsizetype n = names.size() - 1; n >= 0; --n) {
        int at = -1;
        for (qsizetype k = 0; k <= n; ++k) {
            at = static_cast<int>(editing::Text(document, p)->Chars().indexOf(u';', at + 1));
        }
        fields::Place<TMvEditObject>(document, p, at + 1)->SetGrName(names.at(n));
    }
    return region;
}

// Row r of a region: its fields' values, "-" for an empty one.
inline QString Row(const TMvReproductingObject& region, int r) {
    QStringList values;
    for (int i = 0; i < region.FieldsPerRow(); ++i) {
        const TMvInputObject* field = region.FieldAt(i, r);
        values << (field->IsEmpty() ? QStringLiteral("-") : field->GetValueText());
    }
    return values.join(u' ');
}

inline QString Rows(const TMvReproductingObject& region) {
    QStringList rows;
    for (int r = 0; r < region.RowCount(); ++r) {
        rows << Row(region, r);
    }
    return rows.join(u'|');
}

// A text of lines as the session's queries give it: each line followed by CR LF.
inline QString LinesOf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace protocolfixture

/*
 * Publishes the streamed properties of the footnote mark, the footnote text and the hyperlink.
 * Each list is built once, on first use, on top of the list of TMvTextObject; the last argument of
 * an entry is its default, note number 0 or an empty URL.
 */
#include "editor/model/document/NoteObjects.h"

#include "editor/model/streaming/Streamable.h"

const TMvPropertyList& TMvFootnoteMark::Properties() const {
    static const TMvPropertyList list = TMvPropertyList::Of<TMvFootnoteMark>(
        &TMvTextObject::Properties(),
        [](auto& p) { p.Integer("Note", &TMvFootnoteMark::Note, &TMvFootnoteMark::SetNote, 0); });
    return list;
}

const TMvPropertyList& TMvFootnoteText::Properties() const {
    static const TMvPropertyList list = TMvPropertyList::Of<TMvFootnoteText>(
        &TMvTextObject::Properties(),
        [](auto& p) { p.Integer("Note", &TMvFootnoteText::Note, &TMvFootnoteText::SetNote, 0); });
    return list;
}

const TMvPropertyList& TMvHyperlink::Properties() const {
    static const TMvPropertyList list = TMvPropertyList::Of<TMvHyperlink>(
        &TMvTextObject::Properties(),
        [](auto& p) { p.String("URL", &TMvHyperlink::Url, &TMvHyperlink::SetUrl, QString()); });
    return list;
}

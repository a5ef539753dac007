#pragma once

#include "editor/model/document/TextObject.h"

// A footnote as the document carries it: its mark in the text, and its text in paragraphs of
// their own at the end of the mark's section, where the pages show it. The two are objects
// over their characters that share a note number: the text stays ordinary, editable text, and
// a writer finds in the pair what it needs to write the note back at its mark.

// The mark of footnote `Note` (its number as a superscript).
class TMvFootnoteMark : public TMvTextObject {
    TMV_CLASS(TMvFootnoteMark)
public:
    TMvFootnoteMark() = default;
    TMvFootnoteMark(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    int Note() const { return FNote; }
    void SetNote(int v) { FNote = v; }

    const TMvPropertyList& Properties() const override;

private:
    int FNote = 0;
};

// The text of footnote `Note`, shown at the end of its section: part 0 repeats the mark (the
// number and a space), part 1 is the note's own text, over one or more paragraphs.
class TMvFootnoteText : public TMvTextObject {
    TMV_CLASS(TMvFootnoteText)
public:
    TMvFootnoteText() = default;
    TMvFootnoteText(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    int Note() const { return FNote; }
    void SetNote(int v) { FNote = v; }
    int InitialPartCount() const override { return 2; }
    // The note's text spans paragraphs; Enter inside it makes another.
    bool AllowParagraphBreak(const TMvParagraph&, int) const override { return true; }

    const TMvPropertyList& Properties() const override;

private:
    int FNote = 0;
};

// A hyperlink over its text (the text a reader sees), with the address it leads to.
class TMvHyperlink : public TMvTextObject {
    TMV_CLASS(TMvHyperlink)
public:
    TMvHyperlink() = default;
    TMvHyperlink(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    QString Url() const { return FUrl; }
    void SetUrl(const QString& v) { FUrl = v; }

    const TMvPropertyList& Properties() const override;

private:
    QString FUrl;
};

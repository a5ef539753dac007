#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <map>
#include <vector>

#include "editor/model/document/PictureObject.h"
#include "editor/model/document/NoteObjects.h"
#include "editor/model/document/PageField.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/styles/StyleTypes.h"

// Writes a document as RTF in the dialect the kit's reader reads: font, colour and style
// tables, page setup per section, paragraph and character formatting relative to the
// paragraph's style, tables row by row, and embedded objects in the kit's own destinations
// (\mvobj with its class, its text and its published properties as hexadecimal bytes), which
// other word processors skip, keeping the objects' text. One writer serves one save.
//
// Text is Windows-1251: bytes of that code page as \'hh escapes, everything else as \uN
// with "?" as the one-byte fallback (\uc1). Output lines are broken before 80 bytes between
// tokens; a token (a control word, an escaped piece of text) is never split.
class TMvRTFWriter {
public:
    // The document's fonts, colours and named styles are collected here.
    TMvRTFWriter(QIODevice& stream, const TMvTextStorage& document);
    ~TMvRTFWriter();
    TMvRTFWriter(const TMvRTFWriter&) = delete;
    TMvRTFWriter& operator=(const TMvRTFWriter&) = delete;

    // 2: characters outside the code page are left out (a copy whose fields became plain
    // text); 0 and 1 write them as \u escapes.
    void SetSaveMode(quint8 mode) { FSaveMode = mode; }

    // "{\rtf1", the font table, the colour table and the stylesheet.
    void WriteHeader();
    // The sections with their page setup and text, and the closing brace. Flushes the stream.
    void WriteBody();

    qint64 BytesWritten() const { return FBytesWritten; }

    // The text of the font dialog's sample: a document whose style "Example" is the sample's
    // character formatting, between two tab stops; "Пример текста" when the text is empty.
    static QByteArray SampleDocument(const QString& text = QString());

private:
    enum class Form { Paragraph, Run, Sheet };
    struct Font {
        QString face;
        int charSet;
        TMvFontFamily family;
    };

    // ---- output ----
    void Put(QByteArrayView token);
    void Word(QByteArrayView word, qint64 number);
    void WordUnlessZero(QByteArrayView word, qint64 number);
    void Flush();
    QByteArray EscapedText(QStringView text) const;

    // ---- tables of the header ----
    // The document and the documents of its sections' headers and footers, whose styles the
    // tables hold too.
    std::vector<const TMvTextStorage*> Documents() const;
    void CollectFonts();
    void CollectColours();
    void CollectNotes();
    void AddColour(qint32 colour);
    int ColourNumber(qint32 colour) const;
    int FontNumber(const TMvCharStyle& style) const;
    int StyleNumber(const TMvCustomStyle* style) const;
    void WriteFontTable();
    void WriteColourTable();
    void WriteStyleSheet();

    // ---- formatting ----
    // The formatting words of a style. Paragraph form: a paragraph's style against the named
    // style it names (reference); run form: a run's style against the character style it
    // names (reference) and the paragraph's style; stylesheet form: an entry against its base.
    void WriteFormatting(const TMvCharStyle& style, Form form, const TMvCustomStyle* reference,
                         const TMvParagraphStyle* paragraph = nullptr);
    bool Writes(const TMvCharStyle& style, TMvAttribute a, Form form,
                const TMvCustomStyle* reference, const TMvParagraphStyle* paragraph) const;
    // The paragraph's style, or its base when the style adds nothing of its own.
    const TMvParagraphStyle& WritingStyle(const TMvParagraph& paragraph) const;
    const TMvCustomStyle* NamedReference(const TMvCustomStyle& style,
                                         const TMvCustomStyle* fallback) const;

    // ---- text ----
    void WriteSection(const TMvSection& section, bool first);
    // The paper and margins that the section was given.
    void WritePageSetup(const TMvSection& section, bool first);
    void WriteHeadersFooters(const TMvSection& section);
    // Writes [from, to) of one flow; objects met are written whole.
    void WriteRange(const TMvPosition& from, const TMvPosition& to);
    // Writes [start, end) of a text paragraph; returns where writing goes on: the end, or the
    // end of an object that reaches into a later paragraph.
    TMvPosition WriteTextParagraph(const TMvTextParagraph& paragraph, int start, int end);
    // The words of a run's group: none when the run is written as its paragraph's text.
    // Both are made once per style (and paragraph style) of a save.
    const std::vector<QByteArray>& RunWords(const TMvCharStyle* style,
                                            const TMvParagraphStyle& paragraphStyle);
    const std::vector<QByteArray>& ParagraphWords(const TMvParagraphStyle& style);
    void OpenRun(const std::vector<QByteArray>& words);
    void CloseRun();
    void WriteTable(const TMvTableParagraph& table);
    void WriteRowDefinition(const TMvTableParagraph& table, int row);
    // A cell's definition words before its \cellx: merge, alignment, borders, background,
    // padding.
    void WriteCellLook(const TMvTableCell& cell);
    void WriteCellBorders(const TMvTableCell& cell);
    // The border words of a paragraph style's sides that the form carries.
    void WriteParagraphBorders(const TMvParagraphStyle& style, Form form,
                               const TMvCustomStyle* reference, const TMvParagraphStyle* paragraph);

    // ---- objects ----
    // The object to write for a character owned by `object`: its outermost ancestor not yet
    // being written; none when the character belongs to an object being written.
    TMvTextObject* ObjectToWrite(TMvTextObject* object) const;
    bool InProgress(const TMvTextObject* object) const;
    void WriteObject(TMvTextObject& object);
    // A picture as a \pict group (PNG or JPEG), which every word processor reads.
    void WritePicture(const TMvPictureObject& picture);
    // The kit's own frame: class, text and properties.
    void WriteObjectFrame(TMvTextObject& object);
    // A footnote at its mark: the mark as \chftn and the note's text in a \footnote group.
    void WriteFootnote(const TMvFootnoteMark& mark);
    // The text of a note whose mark is in the document, written at the mark; none otherwise.
    const TMvFootnoteText* NoteTextWrittenAtMark(const TMvTextObject* object) const;
    // Where writing goes on after the paragraph at `offset`: after the paragraphs of a note
    // text that fills them, which is written at its mark; unplaced for any other paragraph.
    TMvPosition AfterNoteParagraphs(const TMvParagraph& paragraph, int offset) const;
    // A HYPERLINK field with the link's address and its text as the field's result.
    void WriteHyperlink(const TMvHyperlink& link);
    void WriteObjectText(const TMvTextObject& object, const TMvPosition& from);
    // A page-number field as word processors write it: its instruction and its result.
    void WritePageField(const TMvPageFieldObject& field);

    QIODevice& FStream;
    const TMvTextStorage& FDocument;
    QByteArray FOut;
    qint64 FBytesWritten = 0;
    int FLineLength = 0;
    std::vector<Font> FFonts;
    QHash<QString, int> FFontNumbers;  // by face
    std::vector<qint32> FColours;
    std::vector<const TMvCustomStyle*> FNamedStyles;
    std::vector<const TMvTextObject*> FInProgress;
    // The note texts by note number, of the notes whose mark is in the document.
    std::map<int, const TMvFootnoteText*> FNoteTexts;
    quint8 FSaveMode = 0;
    bool FRunOpen = false;
    std::vector<QByteArray>* FCollected = nullptr;  // words go here instead of the output
    std::map<const TMvParagraphStyle*, std::vector<QByteArray>> FParagraphWords;
    std::map<std::pair<const TMvCharStyle*, const TMvParagraphStyle*>, std::vector<QByteArray>>
        FRunWords;
    // The paragraph whose formatting words were written last in the current group.
    const TMvParagraph* FStartedParagraph = nullptr;
};

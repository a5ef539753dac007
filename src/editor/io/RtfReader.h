#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/io/RtfKeywords.h"
#include "editor/io/RtfListNumbers.h"
#include "editor/model/document/PageField.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/styles/Borders.h"

// A font table entry.
struct TRTFFontDef {
    int number = 0;
    int charSet = -1;  // none given
    int pitch = 0;
    int codePage = 0;  // none given
    QString faceName;
    QString defaultFace;   // from the family word, used when the entry names no face
    bool pending = false;  // something was read since the last entry was stored
};

// Paddings of the four sides (left, top, right, bottom) as read: a value counts when its unit
// word says twips (3).
struct TRTFPadding {
    std::array<int, 4> value{};
    std::array<int, 4> unit{};
    bool Given(int side) const { return unit[static_cast<size_t>(side)] == 3; }
    int Of(int side) const { return value[static_cast<size_t>(side)]; }
};

struct TRTFTableCell {
    int rightEdge = 0;
    quint8 sides = 0;  // the border sides named for this cell
    TMvBorders borders;
    bool mergeFirst = false;        // \clmgf: the first of cells merged into one
    bool merged = false;            // \clmrg: merged into the cell before
    bool verticalFirst = false;     // \clvmgf: the first of cells merged down
    bool verticalContinue = false;  // \clvmrg: merged into the cell above
    int verticalAlignment = 0;
    qint32 backColour = clNone;  // \clcbpat; clNone when not given
    qint32 foreColour = clNone;  // \clcfpat
    int shading = 0;             // \clshdng: hundredths of a percent of the fore colour
    TRTFPadding padding;
};

struct TRTFTableRow {
    int gap = 0;
    TRTFPadding padding;
    int alignment = 0;
    int leftIndent = 0;
    int height = 0;
    bool header = false;
    bool keep = false;
    std::vector<TRTFTableCell> cells;
    TMvBorders borders;
};

enum class TRTFDestination { Normal, FontTable, ColorTable, StyleSheet, IgnoredText, ObjectText };

// The state of one group; a nested group starts as a copy of its enclosing group. The row and
// cell definitions are not part of it: word processors close groups between a row's definition
// and its cells, so a definition holds until the next \trowd or the end of the table.
//
// The character and paragraph formatting are shared with the enclosing group until one of them
// changes it: most groups change little or nothing, and a shared format is copied only when it
// is changed (TMvRTFReader::CharFormatToChange, ParaFormatToChange).
struct TRTFContext {
    enum class StyleClass { None, Paragraph, Character };
    enum class BorderTarget { None, Row, Cell, Paragraph };

    TRTFContext();
    TRTFContext(const TRTFContext& other) = default;
    TRTFContext& operator=(const TRTFContext&) = delete;

    TRTFDestination destination = TRTFDestination::Normal;
    bool semicolonSeparates = false;
    int tableLevel = 0;  // group depth inside the font table or stylesheet (0: the table itself)
    TRTFFontDef font;
    qint32 colour = clNone;
    int styleNumber = 0;
    int baseStyleNumber = -1;
    int nextStyleNumber = -1;  // \snext
    StyleClass defining = StyleClass::None;
    QString styleName;
    bool entryDone = false;
    std::shared_ptr<TMvCharStyle> charFormat;
    int namedChar = -1;
    std::shared_ptr<TMvParagraphStyle> paraFormat;
    int namedPara = -1;
    bool paraChanged = false;
    bool inTable = false;
    // How deep in tables the paragraph stands: \itapN gives N, each \intbl one more (pandoc
    // writes \intbl\intbl for a table in a cell); 0 after \pard.
    int tableDepth = 0;
    bool inShape = false;        // in a drawing object's properties (\shpinst)
    bool inShapeResult = false;  // in a drawing object's stand-in (\shprslt)
    int tabKind = 0;
    QChar tabLeader = u' ';
    BorderTarget borderTarget = BorderTarget::None;
    int borderSide = 0;
    int codePage = 0;  // 0: the document's
    int unicodeSkip = 1;
    int listOverride = 0;   // \ls: the paragraph's list, 0 for none
    int listLevel = 0;      // \ilvl
    int ownNumbering = -1;  // the paragraph's \pn, an index of the reader's numberings
    bool listText = false;  // inside the text a writer gave for a number
    int field = -1;         // the innermost field group: an index of the reader's fields
};

// The document's styles chosen for formats already met: text runs and paragraphs repeat a few
// formats, and choosing a style anew compares the format with the styles of the list. A choice
// depends on the format, the style it names and the list, so the choices are forgotten whenever
// the list or the stylesheet changes.
class TRTFChosenStyles {
public:
    // The style chosen for the format naming `named`, or none.
    TMvCustomStyle* Find(const TMvCustomStyle& format, int named) const;
    // Keeps the choice; the format is shared, so the group that changes it next copies it first.
    void Keep(std::shared_ptr<const TMvCustomStyle> format, int named, TMvCustomStyle* chosen);
    // Forgets every choice unless the list and the stylesheet are as they were.
    void Validate(quint64 listRevision, quint64 styleTableRevision);

private:
    struct Key {
        std::shared_ptr<const TMvCustomStyle> format;
        int named = -1;
        size_t hash = 0;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return key.hash; }
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const;
    };

    std::unordered_map<Key, TMvCustomStyle*, KeyHash, KeyEqual> FChosen;
    quint64 FListRevision = 0;
    quint64 FStyleTableRevision = 0;
};

// Reads RTF into a document, one reader per load. Unknown words and destinations are skipped,
// words naming undefined fonts, colours or styles do nothing, and input that ends early keeps
// what was read: the reader itself raises no errors. What shows a damaged file (groups left
// open or closed without an opening, data ending inside a word, an escape or binary data, no
// RTF header, broken object data) is noted in Damage, and the file is read on as it is.
class TMvRTFReader {
public:
    TMvRTFReader(QIODevice& stream, TMvTextStorage& document);
    ~TMvRTFReader();
    TMvRTFReader(const TMvRTFReader&) = delete;
    TMvRTFReader& operator=(const TMvRTFReader&) = delete;

    // Reads the outermost group.
    void Read();
    // The character style of the paragraph that received text last (for the final mark).
    TMvTextParagraph* CurrentParagraph() const { return FParagraph; }
    TMvCharStyle* CurrentCharStyle();

    // The colour table as read: -1 for the automatic colour.
    const std::vector<qint32>& Colours() const { return FColours; }

    // The signs of damage met, each once, in the order met; empty for a sound file.
    const QStringList& Damage() const { return FDamage; }

private:
    struct Token {
        enum Kind { End, GroupStart, GroupEnd, Byte, Wide, Word, Separator, Binary } kind = End;
        const rtfkeywords::Keyword* keyword = nullptr;
        int parameter = 0;
        bool hasParameter = false;
        bool starred = false;
        char16_t wide = 0;
        char byte = 0;
    };

    // ---- characters and tokens ----
    void Fill();
    // Inline: the reader steps through every character of the input.
    void Advance() {
        if (FEnd) {
            return;
        }
        if (++FIndex >= FBuffer.size()) {
            Fill();
        } else {
            FChar = FBuffer.constData()[FIndex];
        }
    }
    bool AtEnd() const { return FEnd; }
    Token NextToken();
    bool ReadControl(Token& token);
    void ReadParameter(Token& token);
    void SkipUnicodeFallback();
    void SkipOneFallbackUnit();
    QByteArray ReadBinary(qint64 count, bool keep);

    // ---- groups ----
    TRTFContext& Top() { return *FStack.back(); }
    // The groups open: those with a context of their own and those deeper than the limit.
    size_t Depth() const { return FStack.size() + FFlatGroups; }
    void Push();
    void Pop();
    // Reads tokens until the group open at `depth` closes (or the data ends).
    void ParseUntil(size_t depth);
    // Reads the rest of the open group up to its end, handing every token but the group starts and
    // ends to onToken with its depth of nesting below the group (0: the group's own level). The
    // group stays open on the stack.
    void ReadRestOfGroup(const std::function<void(const Token&, int depth)>& onToken);
    void SkipRestOfGroup();
    void HandleToken(const Token& token);
    void HandleWord(const Token& token);
    bool TakesDestination(const Token& token);

    // ---- text ----
    void AddByte(char byte);
    void AddPlainBytes();
    void AddWide(char16_t c);
    void FlushBytes();
    void FlushText();
    int CurrentCodePage();
    void InsertRun(const QString& text);

    // ---- paragraphs ----
    // The document's style for the group's formatting (remembered per format).
    TMvParagraphStyle* ParagraphStyle();
    TMvCharStyle* CharStyle();
    TMvParagraphStyle* ChooseParagraphStyle();
    TMvCharStyle* ChooseCharStyle();
    TRTFChosenStyles& ChosenStyles();
    // The group's own formatting to change: a format shared with other groups is copied first.
    static TMvCharStyle& CharFormatToChange(TRTFContext& context);
    static TMvParagraphStyle& ParaFormatToChange(TRTFContext& context);
    void PrepareParagraph();
    void EndParagraph();
    void BreakSection();
    void NewParagraphAfterCurrent(TMvParagraphStyle* style);
    void ResetParagraphFormatting();
    void ResetCharFormatting();
    const TRTFFontDef* FontOfNumber(int number) const;
    static int CodePageOf(const TRTFFontDef& font);
    // The default font's code page, and its face (when replaceFace, or when the formatting
    // names no font yet).
    void ApplyDefaultFont(TRTFContext& context, bool replaceFace);
    void SetProperty(int property, int value);
    void ApplyStyleCharacters(const TMvParagraphStyle& style);
    void SetCharProperty(int property, const std::function<void(TMvCharStyle&)>& set);
    void SetParaProperty(const std::function<void(TMvParagraphStyle&)>& set);

    // ---- tables of the header ----
    void StoreFont();
    void StoreColour();
    void ConcludeStyleEntry();
    TMvCustomStyle* StyleOfNumber(int number) const;
    // The paragraph styles take their next styles, named by number (\snext) in the stylesheet.
    void LinkNextStyles();
    qint32 ColourOf(int index) const;
    TMvSection& LastSection() const;

    // ---- tables ----
    void CreateRow();
    bool ContinuesTable(const TRTFTableRow& row) const;
    void EndTable();
    void EndCell();
    void EndRow();
    // A row defined inside a cell of the row being read: its cells become paragraphs of that cell.
    void BeginNestedRow();
    void EndNestedRow();
    // A definition met inside a row that only states the row's own again: see the .cpp.
    void TakeRestatedRowDefinition();
    TMvTextParagraph* ParagraphAfterTable();
    TMvCustomBorder* TargetBorder();
    // Sets one of the four values (0 line style, 1 width, 2 colour, 3 space) of the paragraph
    // border side (or sides) that the last \brdr side word named; true when that is the target.
    bool SetParagraphBorder(int value, int offset);
    // The cells of a new row made from its definition: merged cells joined, the look of each
    // given, and the cells continuing a vertical merge joined to the cell above.
    void JoinMergedCells(TMvTableParagraph& table, const TRTFTableRow& row, bool continues);
    void GiveCellLook(TMvTableCell& cell, const TRTFTableRow& row, const TRTFTableCell& first,
                      const TRTFTableCell& last) const;
    // The text of the row's cell `index` goes into its cell or, for a merged one, after the
    // text of the cell it joins.
    void EnterCell(int index);
    bool InMergedCell() const;

    // ---- list numbers ----
    void ReadListTable();
    void ReadListOverrides();
    void ReadOwnNumbering();
    // The text of a number read from a list-table or \pn group.
    QString ListGroupText(const Token& token);
    // The number of the paragraph that receives its first text, or none.
    QString ParagraphNumber();
    bool IsBlankNumberText(const QString& text) const;

    // ---- notes ----
    // The note's number as a superscript mark.
    void InsertNoteMark(const QString& mark);
    void ReadFootnote();
    // The notes read so far go after the current paragraph, each in paragraphs of its own.
    void PlaceNotes();
    // The mark just inserted (the last characters of the current paragraph) becomes the mark
    // object of note `number`; false where the document refuses it.
    bool PlaceFootnoteMark(int number, qsizetype length);
    // Paragraphs `first` to the current one hold the text of note `number` after its mark.
    void PlaceFootnoteText(int number, TMvTextParagraph* first, int textStart);

    // ---- headers, footers and fields ----
    // The group's paragraphs become the last section's header or footer of that kind.
    void ReadHeaderFooter(TMvHeaderFooterKind kind);
    // The paragraphs [first, last] of the main text moved into a document of their own.
    std::unique_ptr<TMvTextStorage> TakeParagraphs(int first, int last);
    void BeginField();
    void ReadFieldInstruction();
    // The result of the field whose group is open: the field's instruction decides what it
    // becomes; read as ordinary text when nothing else takes it.
    void ReadFieldResult();
    // The result's text, read as text with its formatting, becomes a page-number field.
    void ReadPageField(TMvPageFieldObject::Kind kind);
    // A HYPERLINK field's address, or nothing for another instruction.
    static QString HyperlinkAddress(const QString& instruction);
    // The result's text, read as text, becomes a hyperlink to `url`.
    void ReadHyperlinkResult(const QString& url);
    // The text of the rest of the open group, nested groups' text included.
    QString ReadAllGroupText();

    // ---- objects ----
    void ReadObject();
    // The fields inside a container just placed take back the numbers written for them.
    void RestoreSharedNumbers(const TMvTextObject& container);
    bool ExpectGroupStart();
    QString ReadGroupText();
    QByteArray ReadPayload();

    // ---- pictures ----
    // The rest of a \pict group: a PNG or JPEG picture becomes a picture object at the end of
    // the current paragraph; other kinds are skipped.
    void ReadPicture();

    void NoteDamage(const QString& sign);
    // After the outermost group: anything but white space is damage.
    void CheckTrailingData();

    QIODevice& FStream;
    TMvTextStorage& FDocument;
    QStringList FDamage;
    int FOpenGroups = 0;  // braces opened and not closed yet
    QByteArray FBuffer;
    qsizetype FIndex = 0;
    bool FEnd = false;
    char FChar = 0;
    bool FStarPending = false;

    std::vector<std::unique_ptr<TRTFContext>> FStack;
    size_t FFlatGroups = 0;  // groups open beyond the depth limit, sharing the deepest context
    std::vector<std::unique_ptr<TRTFFontDef>> FFonts;
    std::vector<qint32> FColours;
    std::vector<TMvCustomStyle*> FStyleTable;
    quint64 FStyleTableRevision = 0;  // grows with every stylesheet entry concluded
    // (style number, its \snext) as read
    std::vector<std::pair<int, int>> FNextStyles;
    TRTFChosenStyles FChosenStyles;
    std::unique_ptr<TMvCharStyle> FCharScratch;  // the last character style chosen, when new
    int FDefaultFont = -1;
    int FAnsiCodePage = 0;

    QByteArray FBytes;
    QString FRun;

    TMvTextParagraph* FParagraph = nullptr;
    bool FParagraphStartPending = false;
    bool FNewParagraphNeeded = false;

    TRTFListNumbers FListNumbers;
    std::vector<TRTFListNumbers::Own> FOwnNumberings;
    TMvTextParagraph* FNumberedParagraph = nullptr;  // the paragraph whose number was decided

    // Notes wait for the end of their section; their text is kept without its formatting.
    struct TRTFNote {
        QString mark;
        QStringList paragraphs;
        int linked = 0;  // the number of the mark object in the text, 0 for none
        // The text's character formatting: its mark's, or none for the default.
        std::shared_ptr<TMvCharStyle> format;
        int namedFormat = -1;
    };
    std::vector<TRTFNote> FNotes;
    int FNoteCount = 0;
    bool FMarkAwaitingNote = false;  // a numbered mark came and its note did not yet
    int FLinkedMark = 0;             // the number of that mark's object, 0 for none
    // The formatting of the text at that mark.
    std::shared_ptr<TMvCharStyle> FMarkFormat;
    int FMarkNamedFormat = -1;

    TMvTableParagraph* FTable = nullptr;
    int FCell = -1;  // the current cell of the table's row; -1 once the row has ended
    std::unique_ptr<TRTFTableRow> FRowDef;
    TRTFTableCell FCellDef;
    std::unique_ptr<TRTFTableRow> FPreviousRow;
    // Per cell of the row's definition: its cell in the table, and the cell whose text it
    // continues when it was merged into another (none otherwise).
    struct RowCell {
        TMvTableCell* cell = nullptr;
        TMvTableCell* mergedInto = nullptr;
    };
    std::vector<RowCell> FRowCells;
    // The cells of the last row that a cell below may continue vertically: their edges, the
    // cell and the first cell of its merge.
    struct MergeColumn {
        int left = 0;
        int right = 0;
        TMvTableCell* cell = nullptr;
        TMvTableCell* first = nullptr;
    };
    std::vector<MergeColumn> FMergeColumns;
    bool FRowDefinitionStarted = false;
    // Rows defined inside a cell and not ended yet, and the definition of the row holding them.
    int FNestedRows = 0;
    std::unique_ptr<TRTFTableRow> FOuterRowDef;
    bool FNestedCellEnded = false;  // a cell of the row nested in the cell has ended
    bool FShapePictureRead = false;  // the drawing object being read had its picture read
    QString FShapeProperty;          // the drawing object's property being read (\sn)

    // The instructions of the fields met, by the index their groups hold.
    std::vector<QString> FFieldInstructions;
    bool FInHeaderFooter = false;

    int FObjectDepth = 0;
    // Fields the document numbered anew as they were placed, with the numbers written for them.
    struct TRenumberedField {
        TMvTextObject* object;
        int writtenID;
    };
    std::vector<TRenumberedField> FRenumberedFields;
};

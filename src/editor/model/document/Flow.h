#pragma once

#include <array>
#include <memory>

#include "editor/model/containers/ObjectsArray.h"
#include "editor/model/document/Paper.h"
#include "editor/model/styles/StyleTypes.h"

class TMvTextStorage;
class TMvParagraph;
class TMvTableParagraph;

// Consecutive paragraphs of the document: a section (main text with its page setup) or a
// table cell. Sections sort first, by their first paragraph; cells by their table, then by
// their place in it.
class TMvFlow : public TMvArrayItem {
public:
    explicit TMvFlow(TMvTextStorage& document);
    // Reading: the owner is the document's flows array.
    TMvFlow(TMvReader& reader, TMvStreamable* owner);

    TMvTextStorage& Document() const { return *FDocument; }
    TMvParagraph* First() const { return FFirst; }
    TMvParagraph* Last() const { return FLast; }
    void SetFirst(TMvParagraph* p) { FFirst = p; }
    void SetLast(TMvParagraph* p) { FLast = p; }
    int ParagraphCount() const;
    virtual bool IsSection() const = 0;
    // 0 for sections; a cell is one level below its table's flow.
    virtual int Level() const = 0;

    int Compare(const TMvArrayItem& other) const override;
    void DefineProperties(TMvFiler& filer) override;

private:
    void ReadParagraphs(TMvReader& reader);
    void WriteParagraphs(TMvWriter& writer) const;

    TMvTextStorage* FDocument;
    TMvParagraph* FFirst = nullptr;
    TMvParagraph* FLast = nullptr;
};

// The texts a section repeats in the margins of its pages: the header above the text, the
// footer below it, each for every page or for left pages, right pages or the section's first
// page only.
enum TMvHeaderFooterKind : int {
    hfHeader,
    hfHeaderLeft,
    hfHeaderRight,
    hfHeaderFirst,
    hfFooter,
    hfFooterLeft,
    hfFooterRight,
    hfFooterFirst,
    HeaderFooterKindCount
};

// Main text with its page setup (twips).
class TMvSection : public TMvFlow {
    TMV_CLASS(TMvSection)
public:
    explicit TMvSection(TMvTextStorage& document);
    TMvSection(TMvReader& reader, TMvStreamable* owner);
    ~TMvSection() override;

    bool IsSection() const override { return true; }
    int Level() const override { return 0; }

    TMvPaperSize PaperSize() const { return FPaperSize; }
    // Sets the code to the ordinal and reloads the width and height from the paper table.
    void SetPaperSize(TMvPaperSize size);
    int PaperSizeCode() const { return FPaperSizeCode; }
    void SetPaperSizeCode(int code);
    int PaperWidth() const { return FPaperWidth; }
    // A width or height other than the current one makes the size custom.
    void SetPaperWidth(int v);
    int PaperHeight() const { return FPaperHeight; }
    void SetPaperHeight(int v);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int v) {
        FLeftMargin = v;
        FSetupGiven |= sgLeftMargin;
    }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int v) {
        FRightMargin = v;
        FSetupGiven |= sgRightMargin;
    }
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int v) {
        FTopMargin = v;
        FSetupGiven |= sgTopMargin;
    }
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int v) {
        FBottomMargin = v;
        FSetupGiven |= sgBottomMargin;
    }
    int Gutter() const { return FGutter; }
    void SetGutter(int v) {
        FGutter = v;
        FSetupGiven |= sgGutter;
    }
    bool Landscape() const { return FLandscape; }
    void SetLandscape(bool v) { FLandscape = v; }
    bool MarginMirror() const { return FMarginMirror; }
    void SetMarginMirror(bool v) { FMarginMirror = v; }
    bool TitlePage() const { return FTitlePage; }
    void SetTitlePage(bool v) { FTitlePage = v; }

    // Which of the paper and margins were given (SetupGiven flags): each setter gives its value;
    // a document read from a file that gives none of them keeps the defaults (A4 with the
    // court's margins) without giving them, and is written again without them.
    enum SetupGiven : int {
        sgPaper = 1,
        sgLeftMargin = 2,
        sgRightMargin = 4,
        sgTopMargin = 8,
        sgBottomMargin = 16,
        sgGutter = 32,
        sgAll = 63
    };
    int SetupGivenFlags() const { return FSetupGiven; }
    void SetSetupGivenFlags(int v) { FSetupGiven = v & sgAll; }

    // A continuous section goes on below the section before on the same page.
    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool v) { FContinuous = v; }
    // The header's top from the paper's top edge, the footer's bottom from the bottom edge.
    int HeaderY() const { return FHeaderY; }
    void SetHeaderY(int v) { FHeaderY = v; }
    int FooterY() const { return FFooterY; }
    void SetFooterY(int v) { FFooterY = v; }

    // A header or footer: a small document of its own, whose main text is its paragraphs
    // (none when the section has none of this kind).
    TMvTextStorage* HeaderFooter(TMvHeaderFooterKind kind) const {
        return FHeadersFooters[static_cast<size_t>(kind)].get();
    }
    void SetHeaderFooter(TMvHeaderFooterKind kind, std::unique_ptr<TMvTextStorage> text);
    bool HasHeadersFooters() const;
    // The header (footer) of this section's kinds that a page shows: on the section's first
    // page with TitlePage the first-page one (which may be none), else the left one on even
    // and the right one on odd page numbers when given, else the one for every page.
    TMvTextStorage* PageHeaderFooter(bool footer, bool firstOfSection, int pageNumber) const;

    int TextWidth() const { return FPaperWidth - FGutter - FLeftMargin - FRightMargin; }
    int TextHeight() const { return FPaperHeight - FTopMargin - FBottomMargin; }
    // The left offset of the text on a page (1-based page number).
    int LeftOffset(int pageNumber) const;

    const TMvPropertyList& Properties() const override;
    // The headers and footers, each as a document in the native format, when there are any.
    void DefineProperties(TMvFiler& filer) override;

private:
    void ReadHeadersFooters(TMvReader& reader);
    void WriteHeadersFooters(TMvWriter& writer) const;

    TMvPaperSize FPaperSize = psA4;
    int FPaperSizeCode = psA4;
    int FPaperWidth = 11906;
    int FPaperHeight = 16838;
    int FLeftMargin = 1140;
    int FRightMargin = 570;
    int FTopMargin = 570;
    int FBottomMargin = 570;
    int FGutter = 0;
    bool FLandscape = false;
    bool FMarginMirror = false;
    bool FTitlePage = false;
    int FSetupGiven = sgAll;
    bool FContinuous = false;
    int FHeaderY = 720;
    int FFooterY = 720;
    std::array<std::unique_ptr<TMvTextStorage>, HeaderFooterKindCount> FHeadersFooters;
};

enum TMvVerticalAlign : int { vaTop, vaCenter, vaBottom };
// A cell's part in a vertical merge: the first of the merged cells, which holds their text, or
// one below it that continues it (drawn as one with it, with no border between them).
enum TMvVerticalMerge : int { vmNone, vmFirst, vmContinue };

// One border of a table cell.
struct TMvCellBorderValues {
    TMvBorderLineStyle lineStyle = lsSingle;
    int width = 10;
    qint32 color = clAutomatic;
    int space = 0;
};

// A table cell: a flow placed at [start, end) of one row of its table paragraph.
class TMvTableCell : public TMvFlow {
    TMV_CLASS(TMvTableCell)
public:
    enum Side { Left, Top, Right, Bottom };

    explicit TMvTableCell(TMvTextStorage& document);
    TMvTableCell(TMvReader& reader, TMvStreamable* owner);
    ~TMvTableCell() override;

    bool IsSection() const override { return false; }
    int Level() const override;

    TMvTableParagraph* Table() const { return FTable; }
    int StartPosition() const { return FStart; }
    int EndPosition() const { return FEnd; }
    // Set by the table when it attaches the cell.
    void SetPlace(TMvTableParagraph* table, int start, int end);
    int Width() const;

    TMvVerticalAlign VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TMvVerticalAlign v) { FVerticalAlignment = v; }
    TMvVerticalMerge VerticalMerge() const { return FVerticalMerge; }
    void SetVerticalMerge(TMvVerticalMerge v) { FVerticalMerge = v; }
    TMvCellBorderValues& Border(Side side) { return FBorders[side]; }
    const TMvCellBorderValues& Border(Side side) const { return FBorders[side]; }
    // The cell's background under its text; clNone for none (then its first paragraph's).
    qint32 BackColor() const { return FBackColor; }
    void SetBackColor(qint32 v) { FBackColor = v; }
    // The room between a side's border band and the text (twips).
    int Padding(Side side) const { return FPadding[side]; }
    void SetPadding(Side side, int v) { FPadding[side] = v; }
    int LeftPadding() const { return FPadding[Left]; }
    void SetLeftPadding(int v) { FPadding[Left] = v; }
    int TopPadding() const { return FPadding[Top]; }
    void SetTopPadding(int v) { FPadding[Top] = v; }
    int RightPadding() const { return FPadding[Right]; }
    void SetRightPadding(int v) { FPadding[Right] = v; }
    int BottomPadding() const { return FPadding[Bottom]; }
    void SetBottomPadding(int v) { FPadding[Bottom] = v; }
    // The look of another cell: vertical alignment, borders, background and padding.
    void CopyLookOf(const TMvTableCell& other);

    int Compare(const TMvArrayItem& other) const override;
    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;

private:
    void ReadTablePosition(TMvReader& reader);

    TMvTableParagraph* FTable = nullptr;
    int FStart = 0;
    int FEnd = 0;
    TMvVerticalAlign FVerticalAlignment = vaTop;
    TMvVerticalMerge FVerticalMerge = vmNone;
    std::array<TMvCellBorderValues, 4> FBorders;
    qint32 FBackColor = clNone;
    std::array<int, 4> FPadding{};
};

// The document's flows: sorted and owning. The sections are the head, the cells the tail after
// it, so a section added (as loading a document of many sections does) renumbers no cell.
class TMvFlowsArray : public TMvTypedArray<TMvFlow> {
    TMV_CLASS(TMvFlowsArray)
public:
    explicit TMvFlowsArray(TMvTextStorage& document)
        : TMvTypedArray(Sorted | Owning), FDocument(document) {}
    TMvTextStorage& Document() const { return FDocument; }
    // A section goes into the head, a cell into the tail. A section placed after the head, as
    // one read after cells would be, is out of order: "Invalid property value".
    void InsertAt(int index, TMvArrayItem* item) override;

private:
    TMvTextStorage& FDocument;
};

const TMvEnumInfo& VerticalAlignType();
const TMvEnumInfo& VerticalMergeType();

#pragma once

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/layout/LineBreaker.h"
#include "editor/layout/PageGeometry.h"
#include "editor/layout/RunStyles.h"
#include "editor/model/document/TextStorage.h"

// A line placed on a page: a line record of a section's paragraph (a text line or a table
// row) and its top, from the top of the page's text area.
struct TMvPlacedLine {
    TMvParagraph* paragraph = nullptr;
    int line = 0;
    int y = 0;
};

// One page: its section (the first one on it: a continuous section goes on below the one
// before), its paper and text area, the lines on it, and its header and footer.
class TMvPage {
public:
    TMvSection* Section = nullptr;
    // The header and footer that the page shows (none: no such text), each a small document
    // whose paragraphs are laid out for the page's text width, and where each starts on the
    // paper (twips from the top edge).
    TMvTextStorage* Header = nullptr;
    TMvTextStorage* Footer = nullptr;
    int HeaderTop = 0;
    int FooterTop = 0;
    TMvPageGeometry Geometry;
    std::vector<TMvPlacedLine> Lines;
    // The header rows of a table the page continues: drawn again above its first line (each at
    // its y), they are no lines of the page.
    std::vector<TMvPlacedLine> HeaderLines;
    int FreeHeight = 0;
    int FormatPass = 0;  // the pass that laid it out last
};

// The layout of a document: it follows the document's changes and keeps its pages. Only the
// lines a change touches are broken again, and pages are laid out from the page of the change
// until a page starts where it started before.
class TMvLayout : public IMvFormatter {
public:
    TMvLayout(TMvTextStorage& document, IMvFontDevice& device);
    ~TMvLayout() override;
    TMvLayout(const TMvLayout&) = delete;
    TMvLayout& operator=(const TMvLayout&) = delete;

    TMvTextStorage& Document() const { return FDocument; }
    TMvRunStyles& Styles() { return FStyles; }
    int DisplayFlags() const { return FContext.displayFlags; }

    // Lays out what changed since the last pass; the document calls it after each change.
    void Reformat() override;
    // Forgets every line and page and lays the whole document out again.
    void Rebuild();

    int PageCount() const { return static_cast<int>(FPages.size()); }
    const TMvPage& Pages(int i) const { return *FPages.at(static_cast<size_t>(i)); }
    int FormatPass() const { return FContext.pass; }
    // The pages the last pass laid out.
    int PagesFormatted() const { return FPagesFormatted; }
    // The page holding a position of the main text (-1 when it is not laid out); a position in
    // a table's cell is on the page of the table's row.
    int PageOf(const TMvPosition& position) const;

    // Where a position is drawn: its page and the point (twips on the paper) at the top of its
    // line, before its character. False when it is not laid out.
    struct Point {
        int page = -1;
        int x = 0;
        int y = 0;
    };
    bool PointOfPosition(const TMvPosition& position, Point& point) const;
    // The position nearest to a point of a page (twips on the paper): the line whose height
    // holds y (the nearest one above or below), in it the character whose cell holds x, after it
    // when x lies beyond its first half. Inside a table the cell under x is searched the same way.
    TMvPosition PositionFromPoint(int page, int x, int y) const;

    // Before a page is drawn: its header and footer broken for its text width, which pages of
    // another width that share them may have changed since.
    void PrepareHeadersFooters(int pageIndex);

    // The height of a table cell's content for an inner width (its paragraphs laid out).
    int LayoutCell(TMvTableCell& cell, int width);

private:
    struct Cursor {
        TMvParagraph* paragraph = nullptr;
        int line = 0;
        bool operator==(const Cursor&) const = default;
    };

    void OnChange(const TMvContentsChange& change);
    void MarkDirty(TMvParagraph* paragraph, int from, int to);
    // Marks the edge lines of bordered paragraphs next to paragraphs first ... last.
    void MarkBoxNeighbours(int first, int last);
    // In a rebuilt text: the paragraph's lines stand as they are.
    bool KeepsLines(TMvParagraph& paragraph) const;
    TMvDirtyRange DirtyOf(TMvParagraph* paragraph) const;
    void LayoutParagraph(TMvParagraph& paragraph, int width);
    void LayoutTable(TMvTableParagraph& table, int width);
    // Fits the rest of a table row, from its record `line` on, into `left` of a page whose
    // text area is `room` high: the row's later slices are merged into the record, and a row
    // taller than a page is cut at the last cell lines that fit, the remainder a new record
    // after it. A row that fits a page stays whole; on an empty page at least one line of
    // each unfinished cell is taken.
    void FitRow(TMvTableParagraph& table, int line, int left, int room, bool pageEmpty);
    Cursor NextLine(Cursor cursor) const;
    Cursor StartOfPage(int index) const;
    // Lays out page `index` from the cursor and returns where the next page starts.
    Cursor FormatPage(int index, Cursor start, TMvPage& page);
    // The page's header and footer: chosen, laid out, placed; a header or footer too tall for
    // its margin moves the text area's edge.
    void PlaceHeadersFooters(int index, TMvPage& page);
    // Lays out a header's or footer's paragraphs (again when the width changed) and returns
    // their height.
    int LayoutHeaderFooter(TMvTextStorage& text, int width);
    // The page-number fields of the headers and footers get room for the digits of the number
    // of pages; the lines of those whose room changed are broken again when drawn.
    void SizePageFields();
    // A page that starts inside a table (a later row of it, or a table of a run of tables
    // that follow each other) shows the header rows of the run's first table again: placed as
    // the page's HeaderLines, their height returned. None when they would take half the page.
    int PlaceRepeatedHeader(Cursor start, int room, TMvPage& page) const;
    bool HeadersStand(int from) const;

    TMvTextStorage& FDocument;
    TMvRunStyles FStyles;
    TMvLayoutContext FContext;
    TMvLineBreaker FBreaker;
    std::vector<std::unique_ptr<TMvPage>> FPages;
    std::unordered_map<TMvParagraph*, TMvDirtyRange> FDirty;
    bool FWholeText = true;
    bool FKeepLines = false;  // the whole text was rebuilt with valid lines kept
    bool FSlicesShifted = false;  // this pass changed how many records a table row has
    bool FHeaderDirty = false;    // this pass lays out a table's header rows anew
    // The table a page of this pass started in, and the first table of its run.
    struct RunSeen {
        const TMvParagraph* paragraph = nullptr;
        TMvParagraph* runFirst = nullptr;
    };
    mutable RunSeen FRunSeen;
    int FListenerKey = 0;
    int FPagesFormatted = 0;
    int FPageFieldDigits = 0;  // the room the headers' page-number fields have
};

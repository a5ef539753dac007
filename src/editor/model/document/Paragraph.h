#pragma once

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

#include "editor/model/containers/MvArray.h"
#include "editor/model/containers/PartedArray.h"
#include "editor/model/document/LineFormat.h"
#include "editor/model/document/Position.h"
#include "editor/model/styles/StyleArray.h"

class TMvTextStorage;
class TMvFlow;
class TMvTextObject;
class TMvTableCell;

// The innermost embedded object owning each character, as runs. Not streamed: it is rebuilt
// from the objects' base points when a document is read.
class TMvObjectArray : public TMvPartedArray {
    TMV_CLASS(TMvObjectArray)
public:
    TMvTextObject* ObjectAt(int i) const;

protected:
    void WriteItem(TMvWriter& writer, TMvArrayItem* item) const override;
    TMvArrayItem* ReadItem(TMvReader& reader) override;
};

// A paragraph of a flow: a text paragraph or a table. Its Index in the document's paragraph
// array is its identity in positions and in the native format.
class TMvParagraph : public TMvArrayItem {
public:
    TMvParagraph(TMvTextStorage& document, TMvFlow* flow, TMvParagraphStyle* style);
    // Reading: the owner is the flow being read; the header is the style's index.
    TMvParagraph(TMvReader& reader, TMvStreamable* owner);
    ~TMvParagraph() override;

    TMvTextStorage& Document() const { return *FDocument; }
    TMvFlow* Flow() const { return FFlow; }
    void SetFlow(TMvFlow* flow) { FFlow = flow; }
    TMvParagraphStyle* Style() const { return FStyle; }
    void AssignStyle(TMvParagraphStyle* style);

    virtual int Length() const = 0;
    virtual QString GetText(int from, int to) const = 0;
    // The innermost object owning the character at offset.
    virtual TMvTextObject* ObjectOfChar(int offset) const = 0;
    virtual void EnsureParagraphMark() {}
    // The offset of the paragraph mark (the last caret offset); a table's length.
    virtual int ParagraphMarkOffset() const { return Length(); }
    virtual int CharClass(int offset) const = 0;
    virtual bool IsTable() const { return false; }
    // Joins the next paragraph of the flow (of the next section when this one ends a
    // section) into this one; false when there is none or it is of another class.
    virtual bool JoinNext() { return false; }
    // Splits at offset: a new paragraph of the same class after this one takes what follows
    // (in the given style, or the next style of this one). None when the paragraph cannot be
    // split there.
    virtual TMvParagraph* Split(int offset, TMvParagraphStyle* style = nullptr,
                                bool insertMark = true) = 0;

    // One caret step from a position in this paragraph: to the next offset up to the
    // paragraph mark's, then on to the start of the next paragraph (backwards: to the end of
    // the previous one). False, the position unchanged, at the edges of the text.
    virtual bool NextPosition(TMvPosition& position);
    virtual bool PriorPosition(TMvPosition& position);

    enum FindFlags { ffWholeWords = 1, ffMatchCase = 2 };
    // Finds text at or after `from` (backwards: ending at or before `from`) as the ANSI code
    // page sees both texts, ignoring case unless ffMatchCase is given; with ffWholeWords only
    // between word separators. The position is set to the match's start, or unplaced.
    virtual bool FindForward(const QString& text, int from, TMvPosition& position, int flags) = 0;
    virtual bool FindBackward(const QString& text, int from, TMvPosition& position, int flags) = 0;

    // The next paragraph of the same flow, or of the next section when both are sections.
    TMvParagraph* Next() const;
    TMvParagraph* Prior() const;

    // The bookmarks into the paragraph, ordered by offset (in any order at one offset).
    const std::vector<TMvBookmark*>& Bookmarks() const { return FBookmarks; }
    // delta characters were inserted (> 0) or deleted (< 0) at offset.
    void AdjustBookmarks(int offset, int delta);
    // Bookmarks after offset `from` (at it without stay-before gravity, or all when from is
    // 0) move to target, at their offset - from + shift.
    void MoveBookmarksTo(int from, int shift, TMvParagraph& target);
    // Every placed bookmark of the list leaves its paragraph, unplaced without a change event
    // (as when its paragraph goes away): each paragraph's list is walked once, however many of
    // its bookmarks go.
    static void DetachBookmarks(const std::vector<TMvBookmark*>& bookmarks);

    void WriteHeader(TMvWriter& writer) const override;

    // ---- line records, kept by layout between format passes ----
    int LineCount() const { return static_cast<int>(FLines.size()); }
    TMvLineFormat& Line(int i) const { return *FLines.at(static_cast<size_t>(i)); }
    // The paragraph's lines as layout broke them last.
    void SetLines(std::vector<std::unique_ptr<TMvLineFormat>> lines) { FLines = std::move(lines); }
    std::vector<std::unique_ptr<TMvLineFormat>> TakeLines() { return std::move(FLines); }
    // Dropped when the paragraph is split or joined: it is broken again whole.
    void ClearLines() { FLines.clear(); }
    // Every record follows an edit of delta characters at offset.
    void AdjustLines(int offset, int delta);

protected:
    TMvStyleList& Styles() const;

private:
    friend class TMvBookmark;
    void RegisterBookmark(TMvBookmark* bookmark, int offset);
    void UnregisterBookmark(TMvBookmark* bookmark);
    void MoveBookmark(TMvBookmark* bookmark, int offset);
    std::vector<TMvBookmark*>::iterator FindBookmark(const TMvBookmark* bookmark);
    // The first bookmark after offset, and the first at or after it.
    std::vector<TMvBookmark*>::iterator FirstAfter(int offset);
    std::vector<TMvBookmark*>::iterator FirstFrom(int offset);

    TMvTextStorage* FDocument;
    TMvFlow* FFlow = nullptr;
    TMvParagraphStyle* FStyle = nullptr;
    // Ordered by offset, so that an edit walks only the bookmarks from its offset on: a long
    // paragraph holds many (the base points of every field of a region's rows).
    std::vector<TMvBookmark*> FBookmarks;
    // While DetachBookmarks takes bookmarks out of the list.
    bool FLosingBookmarks = false;
    std::vector<std::unique_ptr<TMvLineFormat>> FLines;
};

// A text paragraph: characters ending with the paragraph mark, their advance widths, their
// character styles and their owning objects, all of the same length.
class TMvTextParagraph : public TMvParagraph {
    TMV_CLASS(TMvTextParagraph)
public:
    // A new paragraph: its mark alone, in the default character style.
    TMvTextParagraph(TMvTextStorage& document, TMvFlow* flow, TMvParagraphStyle* style);
    TMvTextParagraph(TMvReader& reader, TMvStreamable* owner);

    int Length() const override { return static_cast<int>(FChars.size()); }
    const QString& Chars() const { return FChars; }
    const QString& Widths() const { return FWidths; }
    // Layout stores the advance width it measured for the character at offset.
    void SetWidth(int offset, int width) {
        FWidths[offset] = QChar(static_cast<char16_t>(std::clamp(width, 0, 0xFFFF)));
    }
    int WidthAt(int offset) const { return FWidths.at(offset).unicode(); }
    // The widths of the same characters laid out before (one per character).
    void SetWidths(const QString& widths) {
        if (widths.size() == FChars.size()) {
            FWidths = widths;
        }
    }
    QString GetText(int from, int to) const override;
    TMvTextObject* ObjectOfChar(int offset) const override;
    void EnsureParagraphMark() override;
    int CharClass(int offset) const override;
    // The offset of the paragraph mark (the last character), or the length without one.
    int ParagraphMarkOffset() const override;
    // The mark goes and the next paragraph's text, runs and bookmarks are appended; without a
    // next paragraph a missing mark is added.
    bool JoinNext() override;

    const TMvStyleArray& CharStyles() const { return FStyles; }
    const TMvObjectArray& Objects() const { return FObjects; }
    TMvCharStyle* CharStyleAt(int offset) const;

    // Inserts text at offset with a style of the document's list (none: the style of the
    // character before) and an owning object (none: the object around the offset).
    void InsertChars(int offset, const QString& text, TMvTextObject* object = nullptr,
                     TMvCharStyle* style = nullptr);
    void DeleteChars(int offset, int count);
    void SetCharStyleRange(int from, int to, TMvCharStyle* style);
    void SetObjectRange(int from, int to, TMvTextObject* object);
    // Replaces `from` by `to` as the owning object of every character in [start, end).
    void ReplaceObject(int start, int end, TMvTextObject* from, TMvTextObject* to);
    // Splits at offset: a new paragraph after this one (in the given style, or the next style
    // of this one) takes the rest, with a mark inserted here when asked (split at 0, the empty
    // paragraph's mark belongs to the object around the break). Inside an object that is not
    // being placed, updated or given a part and does not allow a break there nothing happens
    // and none is returned.
    TMvTextParagraph* Split(int offset, TMvParagraphStyle* style = nullptr,
                            bool insertMark = true) override;
    bool FindForward(const QString& text, int from, TMvPosition& position, int flags) override;
    bool FindBackward(const QString& text, int from, TMvPosition& position, int flags) override;

    void DefineProperties(TMvFiler& filer) override;
    TMvStreamable* AfterRead() override;

private:
    void ReadChars(TMvReader& reader);
    // The offset of the first match in [from, to) (backwards: the last), or -1.
    int FindOffset(const QString& text, int from, int to, int flags, bool backwards) const;

    QString FChars;
    QString FWidths;
    TMvStyleArray FStyles;
    TMvObjectArray FObjects;
};

enum TMvTableRowsAlignment : int { raLeft, raCenter, raRight };

// A table: a grid of cells, each a flow of its own. Offsets address cells: row × (columns + 1)
// + column; the offset at column = columns is the row end.
class TMvTableParagraph : public TMvParagraph {
    TMV_CLASS(TMvTableParagraph)
public:
    struct Size {
        int current;
        int defined;
    };

    TMvTableParagraph(TMvTextStorage& document, TMvFlow* flow, TMvParagraphStyle* style);
    TMvTableParagraph(TMvReader& reader, TMvStreamable* owner);
    ~TMvTableParagraph() override;

    int Length() const override;
    QString GetText(int from, int to) const override;
    TMvTextObject* ObjectOfChar(int offset) const override { return nullptr; }
    int CharClass(int) const override { return 4; }
    bool IsTable() const override { return true; }
    // The rows from the one at offset on (from the next one at a row end) go to a new table
    // after this one, with their cells. None when either table would be left without rows.
    TMvTableParagraph* Split(int offset, TMvParagraphStyle* style = nullptr,
                             bool insertMark = true) override;
    // Searches the paragraphs of the cell at `from`.
    bool FindForward(const QString& text, int from, TMvPosition& position, int flags) override;
    bool FindBackward(const QString& text, int from, TMvPosition& position, int flags) override;

    int RowCount() const { return FRowCount; }
    int ColumnCount() const { return FColumnCount; }
    // Creates the columns and rows, without cells.
    void SetGrid(int columns, int rows, int columnWidth, int rowHeight);
    // The grid of another table (its column and row sizes), without cells.
    void CopyGrid(const TMvTableParagraph& other);
    // A row of a height after the last one, without cells; the cells already placed keep
    // their offsets.
    void AppendRow(int rowHeight);
    const Size& Column(int c) const { return FColumns.at(static_cast<size_t>(c)); }
    const Size& Row(int r) const { return FRows.at(static_cast<size_t>(r)); }
    // Gives a column its width (a row its height), current and defined alike.
    void SetColumnWidth(int c, int width) { FColumns.at(static_cast<size_t>(c)) = {width, width}; }
    void SetRowHeight(int r, int height) { FRows.at(static_cast<size_t>(r)) = {height, height}; }
    int TotalWidth() const;
    // The cell at a grid position (none where a spanning cell covers it).
    TMvTableCell* CellAt(int row, int column) const;
    TMvTableCell* CellAtOffset(int offset) const;
    int CellCount() const { return static_cast<int>(FCellList.size()); }
    TMvTableCell* Cells(int i) const { return FCellList.at(static_cast<size_t>(i)); }
    int OffsetOf(int row, int column) const { return row * (FColumnCount + 1) + column; }
    // Places a cell at [start, end) of one row; refused when it does not fit or overlaps.
    bool AttachCell(TMvTableCell* cell, int start, int end);
    void DetachCell(TMvTableCell* cell);

    TMvTableRowsAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TMvTableRowsAlignment v) { FAlignment = v; }
    int LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int v) { FLeftIndent = v; }
    int DefaultColumnWidth() const { return FDefaultColumnWidth; }
    void SetDefaultColumnWidth(int v) { FDefaultColumnWidth = v; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int v) { FDefaultRowHeight = v; }
    int HeaderRowCount() const { return FHeaderRowCount; }
    void SetHeaderRowCount(int v) { FHeaderRowCount = v; }
    // Rows break across pages where the page ends, as word processors let them; a kept row
    // (RTF \trkeep) moves to the next page whole unless it is taller than a page.
    bool KeepRows() const { return FKeepRows; }
    void SetKeepRows(bool v) { FKeepRows = v; }

    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;
    TMvStreamable* AfterRead() override;

private:
    void ReadSizes(TMvReader& reader);
    void WriteSizes(TMvWriter& writer) const;

    TMvTableRowsAlignment FAlignment = raLeft;
    int FLeftIndent = 0;
    int FDefaultColumnWidth = 1440;
    int FDefaultRowHeight = 283;
    int FHeaderRowCount = 0;
    bool FKeepRows = false;
    int FRowCount = 0;
    int FColumnCount = 0;
    std::vector<TMvTableCell*> FGrid;  // rows × columns, row-major
    std::vector<Size> FColumns;
    std::vector<Size> FRows;
    std::vector<TMvTableCell*> FCellList;
};

const TMvEnumInfo& TableRowsAlignmentType();

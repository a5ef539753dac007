/*
 * Keeps a region of a document whose row of input fields can be repeated. In running text the
 * region is a chain of parts (prefix, rows with separators between them, suffix); in a table the
 * further rows are one-row tables standing after the anchor's table. Rows and columns are not
 * stored with the fields: they follow from a field's number in the scanned field list, which is
 * cached until the document's object list changes. Adding a row copies an existing one and ties
 * each copied field to its first-row field through GenID. ChildExit makes the region grow or
 * shrink as the user moves between fields, and DoUpdateContent brings the fixed texts back in step
 * with the properties.
 */
#include "editor/objects/ReproductingObject.h"

#include <QScopedValueRollback>
#include <unordered_set>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/Copying.h"
#include "editor/model/streaming/Streamable.h"
#include "editor/model/styles/Style.h"
#include "editor/objects/InputObject.h"

namespace {

[[noreturn]] void OutOfRange(int n, int count) {
    throw EError(QStringLiteral("%1 не входит в допустимый диапазон %2..%3")
                     .arg(n)
                     .arg(0)
                     .arg(count - 1));
}

// The objects of a cell: they stand together in the document's object list, which is in the
// order of the objects' starts, from the first that starts in the cell's first paragraph.
std::pair<int, int> ObjectsOfCell(const TMvTextStorage& document, const TMvTableCell& cell) {
    // A binary search finds the first object whose start is not before the cell, so the list must
    // be sorted by starts; an object without a paragraph counts as -1 and sorts first. The result
    // is half-open: two equal numbers mean a cell without objects.
    const int count = document.ObjectCount();
    const auto startsBefore = [&](int i, int paragraph) {
        const TMvParagraph* at = document.Objects(i)->BeginPos().Paragraph();
        return (at ? at->Index() : -1) < paragraph;
    };
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (startsBefore(mid, cell.First()->Index())) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    int end = lo;
    while (end < count && startsBefore(end, cell.Last()->Index() + 1)) {
        ++end;
    }
    return {lo, end};
}

}  // namespace

// The region's own state while it changes itself; the one before comes back however the
// change ends.
class TMvReproductingObject::BusyScope {
public:
    // Scopes nest: when ChildExit calls AddRow, the state goes from rbChildExit to rbAddingRow and
    // back to rbChildExit.
    BusyScope(TMvReproductingObject& region, Busy state)
        : FRegion(region), FBefore(region.FBusyState) {
        FRegion.FBusyState = state;
    }
    ~BusyScope() { FRegion.FBusyState = FBefore; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TMvReproductingObject& FRegion;
    Busy FBefore;
};

void TMvReproductingObject::SetPrefix(const QString& v) {
    FPrefix = v;
    // While a stream is read, just the text is stored, since AfterRead works out which parts
    // exist. Otherwise the pending flag makes the next content update add or remove the edge part.
    if ((StateFlags() & stReading) == 0) {
        FEdgesPending = true;
        UpdateContent();
    }
}

void TMvReproductingObject::SetSuffix(const QString& v) {
    FSuffix = v;
    if ((StateFlags() & stReading) == 0) {
        FEdgesPending = true;
        UpdateContent();
    }
}

void TMvReproductingObject::SetSeparator(const QString& v) {
    // Separator parts come and go with the rows; a region of one row has none.
    if (RowCount() == 1) {
        // This must be settled while there is one row, because RowCount reads the part layout
        // through this flag. With more rows the parts stay as they are and take the new text, even
        // an empty one.
        FSeparatorParts = !v.isEmpty();
    }
    FSeparator = v;
    if ((StateFlags() & stReading) == 0) {
        UpdateContent();
    }
}

int TMvReproductingObject::RowCount() const {
    if (FTableRow) {
        // Called for its effect: a stale cache is scanned again, and that scan sets FTableRows.
        Fields();
        return std::max(FTableRows, 1);
    }
    // Works back from the number of parts. Prefix, three rows, two separators and suffix make 7
    // parts: inner is 5 and (5 + 1) / 2 gives 3 rows. The result is at least 1, so callers may
    // divide by it.
    const int inner = PartCount() - (FPrefixPart ? 1 : 0) - (FSuffixPart ? 1 : 0);
    if (inner < 1) {
        return 1;
    }
    return FSeparatorParts ? (inner + 1) / 2 : inner;
}

int TMvReproductingObject::RowPart(int row) const {
    // With a prefix and separators, row 2 is part 1 + 2 * 2 = 5, and the separator before it is
    // part 4.
    return (FPrefixPart ? 1 : 0) + (FSeparatorParts ? 2 * row : row);
}

bool TMvReproductingObject::IsOwnField(const TMvTextObject* object) const {
    // Just direct children count; a field inside another object of the region belongs to that
    // object.
    return object && object->Parent() == this && object->IsInputClass();
}

std::vector<TMvInputObject*> TMvReproductingObject::ScanFields() const {
    std::vector<TMvInputObject*> fields;
    if (!Document()) {
        return fields;
    }
    if (FTableRow) {
        // Passing FTableRows lets the scan set the row count together with the fields, so the two
        // agree.
        return ScanTableFields(FTableRows);
    }
    // The object list holds the objects in document order, a container before what it holds:
    // the region's fields follow the region itself.
    const TMvTextStorage& document = *Document();
    // A region that is not in the document's own list has no usable index there, so the whole list
    // is searched and the early stop is left out.
    const bool listed = List() == &document.ObjectList();
    for (int i = listed ? Index() + 1 : 0; i < document.ObjectCount(); ++i) {
        TMvTextObject* object = document.Objects(i);
        if (listed && !object->IsWithin(this)) {
            break;
        }
        if (IsOwnField(object)) {
            if (auto* field = dynamic_cast<TMvInputObject*>(object)) {
                fields.push_back(field);
            }
        }
    }
    return fields;
}

TMvTableParagraph* TMvReproductingObject::AnchorTable(int& row) const {
    const TMvParagraph* paragraph = IsPlaced() ? BeginPos().Paragraph() : nullptr;
    const auto* cell = paragraph ? dynamic_cast<const TMvTableCell*>(paragraph->Flow()) : nullptr;
    if (!cell || !cell->Table()) {
        return nullptr;
    }
    // Each table row takes ColumnCount + 1 positions. With 3 columns, a cell starting at position
    // 6 lies in row 6 / 4 = 1. When there is no anchor table, `row` keeps the caller's value.
    row = cell->StartPosition() / (cell->Table()->ColumnCount() + 1);
    return cell->Table();
}

std::vector<TMvInputObject*> TMvReproductingObject::FieldsOfTableRow(const TMvTableParagraph& table,
                                                                     int row) const {
    std::vector<TMvInputObject*> fields;
    const TMvTextStorage& document = *Document();
    for (int column = 0; column < table.ColumnCount(); ++column) {
        const TMvTableCell* cell = table.CellAt(row, column);
        if (!cell || !cell->First()) {
            continue;
        }
        const auto [first, end] = ObjectsOfCell(document, *cell);
        for (int i = first; i < end; ++i) {
            TMvTextObject* object = document.Objects(i);
            // Fields in the further row tables stand outside the region's own text and so may have
            // no parent; they are accepted, while children of other objects are left out.
            if (object->IsInputClass() && (!object->Parent() || object->Parent() == this)) {
                if (auto* field = dynamic_cast<TMvInputObject*>(object)) {
                    fields.push_back(field);
                }
            }
        }
    }
    return fields;
}

// The first row is the anchor's table row; each table of one row that follows, of as many
// columns and holding as many fields, all copies, is a further row.
std::vector<TMvInputObject*> TMvReproductingObject::ScanTableFields(int& rows) const {
    rows = 1;
    int row = 0;
    const TMvTableParagraph* table = AnchorTable(row);
    if (!table) {
        return {};
    }
    std::vector<TMvInputObject*> fields = FieldsOfTableRow(*table, row);
    const size_t perRow = fields.size();
    // If the anchor's table goes on below the region's row, what follows that table cannot be the
    // region's next row. A row without fields ends here too, since any table without fields would
    // otherwise match it.
    if (row + 1 < table->RowCount() || perRow == 0) {
        return fields;
    }
    for (const TMvParagraph* p = table->Next(); p && p->IsTable(); p = p->Next()) {
        const auto& next = static_cast<const TMvTableParagraph&>(*p);
        if (next.RowCount() != 1 || next.ColumnCount() != table->ColumnCount()) {
            break;
        }
        const std::vector<TMvInputObject*> copies = FieldsOfTableRow(next, 0);
        // A GenID below 0 marks a field that is no copy. One such field ends the rows, so a
        // similar table that merely follows the region is not taken for a part of it.
        if (copies.size() != perRow ||
            std::any_of(copies.begin(), copies.end(),
                        [](const TMvInputObject* f) { return f->GenID() < 0; })) {
            break;
        }
        fields.insert(fields.end(), copies.begin(), copies.end());
        ++rows;
    }
    return fields;
}

TMvTableParagraph* TMvReproductingObject::RowTable(int row, int* rowInTable) const {
    if (!FTableRow || row < 0 || row >= RowCount()) {
        return nullptr;
    }
    int anchorRow = 0;
    TMvTableParagraph* table = AnchorTable(anchorRow);
    // Stepping through Next and casting to a table holds because RowCount counted just tables that
    // follow one another directly.
    for (int r = 0; table && r < row; ++r) {
        table = static_cast<TMvTableParagraph*>(table->Next());
    }
    if (rowInTable) {
        *rowInTable = row == 0 ? anchorRow : 0;
    }
    return table;
}

// A field joins or leaves the region only with a change of the object list (a parent changes
// with the list's re-sorting or an object's removal), so the fields found stay true until the
// list's generation moves on.
const std::vector<TMvInputObject*>& TMvReproductingObject::Fields() const {
    // The reference returned stays good until the next scan or TakeFields replaces the vector;
    // code that changes rows while using the fields needs a copy, as ChildExit makes.
    const TMvObjectsArray* list = Document() ? &Document()->ObjectList() : nullptr;
    if (!list || List() != list || FFieldsList != list ||
        FFieldsGeneration != list->Generation()) {
        KeepFields(ScanFields());
    }
    return FFields;
}

void TMvReproductingObject::KeepFields(std::vector<TMvInputObject*> fields) const {
    FFields = std::move(fields);
    const TMvObjectsArray* list = Document() ? &Document()->ObjectList() : nullptr;
    // Outside the document's list there is no generation to compare, so the key stays null and the
    // next call to Fields scans again.
    const bool listed = list && List() == list;
    FFieldsList = listed ? list : nullptr;
    FFieldsGeneration = listed ? list->Generation() : 0;
}

std::vector<TMvInputObject*> TMvReproductingObject::TakeFields() {
    // The cache is brought up to date, then its key is cleared before the vector is moved out.
    // Until KeepFields is called, Fields makes a new scan instead of returning the emptied vector.
    Fields();
    FFieldsList = nullptr;
    return std::move(FFields);
}

std::vector<TMvInputObject*> TMvReproductingObject::AppendNewFields(
    std::vector<TMvInputObject*>& fields) const {
    const TMvTextStorage& document = *Document();
    // The short way relies on new fields standing after the last old one, which holds for a row
    // added at the end. It saves scanning the whole region again for each added row.
    const TMvTextObject* last = fields.empty() ? nullptr : fields.back();
    std::vector<TMvInputObject*> added;
    if (!last || last->List() != &document.ObjectList() || List() != &document.ObjectList()) {
        // No place to start from: every field that was not there before.
        const std::unordered_set<const TMvInputObject*> old(fields.begin(), fields.end());
        for (TMvInputObject* field : ScanFields()) {
            if (!old.contains(field)) {
                added.push_back(field);
            }
        }
    } else {
        // The region's objects stand together in the list, so the new ones follow the old last
        // field up to the first object outside the region.
        for (int i = last->Index() + 1; i < document.ObjectCount(); ++i) {
            TMvTextObject* object = document.Objects(i);
            if (!object->IsWithin(this)) {
                break;
            }
            if (IsOwnField(object)) {
                if (auto* field = dynamic_cast<TMvInputObject*>(object)) {
                    added.push_back(field);
                }
            }
        }
    }
    fields.insert(fields.end(), added.begin(), added.end());
    return added;
}

int TMvReproductingObject::FieldsPerRow() const {
    // Six fields in three rows give 2. A region without fields gives 0, which callers test before
    // they divide by it.
    return FieldCount() / RowCount();
}

TMvInputObject* TMvReproductingObject::FieldByNumber(int n) const {
    const std::vector<TMvInputObject*>& fields = Fields();
    if (n < 0 || n >= static_cast<int>(fields.size())) {
        OutOfRange(n, static_cast<int>(fields.size()));
    }
    return fields[static_cast<size_t>(n)];
}

int TMvReproductingObject::NumberOf(const TMvTextObject& field) const {
    const std::vector<TMvInputObject*>& fields = Fields();
    const auto it = std::find(fields.begin(), fields.end(), &field);
    // An object that is no field of the region gives -1, which RowOf and ColumnOf pass on.
    return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
}

int TMvReproductingObject::RowOf(const TMvTextObject& field) const {
    const int perRow = FieldsPerRow();
    const int n = NumberOf(field);
    // With two fields per row, field number 5 stands in row 5 / 2 = 2 and column 5 % 2 = 1.
    return n < 0 || perRow == 0 ? -1 : n / perRow;
}

int TMvReproductingObject::ColumnOf(const TMvTextObject& field) const {
    const int perRow = FieldsPerRow();
    const int n = NumberOf(field);
    return n < 0 || perRow == 0 ? -1 : n % perRow;
}

bool TMvReproductingObject::AddRow() {
    if (!Document() || !IsPlaced()) {
        return false;
    }
    if (FTableRow) {
        return AddTableRow();
    }
    {
        // The state has to be set before the copy arrives: AcceptsChild refuses new fields in a
        // region of several rows unless a row is being added.
        BusyScope busy(*this, rbAddingRow);
        try {
            TMvUpdateBracket update(*Document());
            // Rows and fields are counted before any part is added, because RowCount is worked out
            // from the number of parts and would already include the new separator.
            const int rows = RowCount();
            std::vector<TMvInputObject*> fields = TakeFields();
            const int perRow = static_cast<int>(fields.size()) / rows;
            // A copy of the first row's pointers is needed, since `fields` grows below and is then
            // moved into the cache.
            const std::vector<TMvInputObject*> firstRow(
                fields.begin(), fields.begin() + std::min<size_t>(perRow, fields.size()));
            int after = RowPart(rows - 1);
            if (FSeparatorParts) {
                AddPart(after);
                ++after;
                SetPartText(after, FSeparator);
            }
            // The copy is taken from row 0, not from the last row. The parts added stand behind
            // row 0, so its part number has not changed.
            const std::unique_ptr<TMvTextStorage> copy = CopyPart(RowPart(0));
            AddPart(after, copy.get());
            // The copies: every field after the last one before, each generated from the field
            // of the first row in its column.
            const std::vector<TMvInputObject*> added = AppendNewFields(fields);
            // The cache is filled before the fields refresh themselves, so a field that asks for
            // its row or number meanwhile finds the new row counted.
            KeepFields(std::move(fields));
            int column = 0;
            for (TMvInputObject* field : added) {
                if (perRow > 0) {
                    // If the first row's fields have the IDs 10 and 11, the new row's fields get
                    // the GenIDs 10 and 11. GenID is set first, so UpdateContent already sees the
                    // field as a copy.
                    field->SetGenID(firstRow[static_cast<size_t>(column % perRow)]->ID());
                }
                ++column;
                field->UpdateContent();
            }
        } catch (const EError&) {
            return false;
        }
    }
    // This refresh runs after the busy state has ended. AddRows puts it off and does it once for
    // all its rows.
    if (!FRefreshDeferred) {
        UpdateContent();
    }
    return true;
}

namespace {

// A table of one row after `after`, its grid, row and table formatting those of row `row` of
// `source`.
TMvTableParagraph* NewRowTable(TMvTextStorage& document, const TMvTableParagraph& source, int row,
                               const TMvParagraph& after) {
    auto* table = static_cast<TMvTableParagraph*>(
        document.InsertParagraph(after.Index() + 1, true, after.Style()));
    table->SetAlignment(source.Alignment());
    table->SetLeftIndent(source.LeftIndent());
    table->SetDefaultColumnWidth(source.DefaultColumnWidth());
    table->SetDefaultRowHeight(source.DefaultRowHeight());
    table->SetKeepRows(source.KeepRows());
    // One row and the same number of columns are what ScanTableFields demands of a further row;
    // the column widths and the row height can then be set on this grid.
    table->SetGrid(source.ColumnCount(), 1, 0, 0);
    for (int c = 0; c < source.ColumnCount(); ++c) {
        table->SetColumnWidth(c, source.Column(c).defined);
    }
    table->SetRowHeight(0, source.Row(row).defined);
    return table;
}

// The cells of row `row` of `source` copied into the one row of `table`: their properties,
// paragraphs and text with the objects in it.
bool CopyCells(TMvTextStorage& document, const TMvTableParagraph& source, int row,
               TMvTableParagraph& table) {
    // Cell positions count from the start of the source table, so the row's start is taken off. If
    // the row starts at 4, a cell from 5 to 6 becomes one from 1 to 2 in the new table.
    const int rowStart = source.OffsetOf(row, 0);
    for (int c = 0; c < source.ColumnCount(); ++c) {
        const TMvTableCell* cell = source.CellAt(row, c);
        if (!cell) {
            continue;
        }
        TMvTableCell* copy = document.AddTableCell(table, cell->StartPosition() - rowStart,
                                                   cell->EndPosition() - rowStart);
        if (!copy) {
            return false;
        }
        mvstream::AssignProperties(*copy, *cell);
        TMvSelection whole;
        // The selection stops before the mark of the last paragraph, because the new cell already
        // has a paragraph to receive the text. An empty cell copies no text but still gets its
        // paragraph style below.
        whole.Set(cell->First(), 0, cell->Last(), cell->Last()->ParagraphMarkOffset());
        if (!whole.IsEmpty()) {
            mvcopy::InsertDocument(document, TMvPosition(copy->First(), 0),
                                   *mvcopy::CopySelection(document, whole), true);
        }
        // The copied paragraphs keep the formatting of the row's.
        for (TMvParagraph *from = cell->First(), *to = copy->First(); from && to;
             from = from->Next(), to = to->Next()) {
            to->AssignStyle(from->Style());
        }
    }
    // One change record covers the whole new table, made after all its cells have been filled.
    TMvChangeBracket change(document, TMvTextChange::cfText | TMvTextChange::cfFormat);
    change.Record(&table, 0, &table, table.Length());
    return true;
}

}  // namespace

// The new row: a table of one row after the last row's, a copy of the last row (the first
// copied from the first row, whose copy of the region goes again), each field made a copy of
// the first row's field in its column and emptied.
bool TMvReproductingObject::AddTableRow() {
    BusyScope busy(*this, rbAddingRow);
    TMvTextStorage& document = *Document();
    const int rows = RowCount();
    // From here the cache is empty until KeepFields. An early return or a failure therefore leads
    // to a new scan at the next question, not to outdated fields.
    std::vector<TMvInputObject*> fields = TakeFields();
    const size_t perRow = fields.size() / static_cast<size_t>(rows);
    int anchorRow = 0;
    TMvTableParagraph* anchor = AnchorTable(anchorRow);
    if (!anchor || perRow == 0) {
        return false;
    }
    std::vector<TMvInputObject*> added;
    try {
        TMvUpdateBracket update(document);
        // Rows below the region's row would stand between it and the new table and would end the
        // scan for further rows. The split is needed just for the first copy, as later rows
        // already have tables of their own.
        if (rows == 1 && anchorRow + 1 < anchor->RowCount() &&
            !anchor->Split(anchor->OffsetOf(anchorRow + 1, 0))) {
            return false;  // the rows after the region's become a table of their own
        }
        // The last row's table, found from its last field.
        const auto* lastCell =
            static_cast<const TMvTableCell*>(fields.back()->BeginPos().Paragraph()->Flow());
        const TMvTableParagraph& last = *lastCell->Table();
        // A further row is the one row of its table, so its index there is 0; the region's first
        // row may stand anywhere in the anchor's table.
        const int sourceRow = rows == 1 ? anchorRow : 0;
        TMvTableParagraph* table = NewRowTable(document, last, sourceRow, last);
        if (!CopyCells(document, last, sourceRow, *table)) {
            return false;
        }
        if (rows == 1) {
            DropRegionCopies(*table);
        }
        added = FieldsOfTableRow(*table, 0);
        for (size_t i = 0; i < added.size(); ++i) {
            if (i < perRow) {
                // The contents come from the last row, but GenID names the first row's field, so
                // the copies in every row point to the same originals.
                added[i]->SetGenID(fields[i]->ID());
            }
            added[i]->UpdateContent();
        }
    } catch (const EError&) {
        return false;
    }
    // Kept once the object list stands after the change.
    if (added.size() == perRow) {
        fields.insert(fields.end(), added.begin(), added.end());
        KeepFields(std::move(fields));
        FTableRows = rows + 1;
    }
    return true;
}

void TMvReproductingObject::DropRegionCopies(const TMvTableParagraph& table) {
    TMvTextStorage& document = *Document();
    auto& list = const_cast<TMvObjectList&>(document.ObjectList());
    for (int c = 0; c < table.CellCount(); ++c) {
        const auto [first, end] = ObjectsOfCell(document, *table.Cells(c));
        // Going from the end to the start keeps the lower indexes valid while objects are deleted
        // from the list.
        for (int i = end - 1; i >= first; --i) {
            if (dynamic_cast<TMvReproductingObject*>(document.Objects(i))) {
                list.Delete(i);
            }
        }
    }
}

void TMvReproductingObject::DeleteTableRow(int row) {
    TMvTableParagraph* table = RowTable(row);
    // RowTable gives null for a row out of range, and then nothing is deleted.
    if (!table) {
        return;
    }
    TMvTextStorage& document = *Document();
    TMvUpdateBracket update(document);
    // The row's fields go with their text; then the table of the row.
    for (int i = 0; i < table->CellCount(); ++i) {
        const TMvTableCell* cell = table->Cells(i);
        document.RemoveObjects(TMvPosition(cell->First(), 0),
                               TMvPosition(cell->Last(), cell->Last()->Length()));
    }
    document.DeleteParagraph(table->Index());
}

void TMvReproductingObject::AddRows(int n, const std::function<void(int row)>& added) {
    bool grown = false;
    {
        const QScopedValueRollback deferred(FRefreshDeferred, true);
        // `n` includes a row that is already there: 4 adds three rows, and 1 or less adds none.
        // The first failure ends the loop. `added` receives the index of the row just made, while
        // the region's refresh is still put off.
        for (int i = 1; i < n; ++i) {
            if (!AddRow()) {
                break;
            }
            grown = true;
            if (added) {
                added(RowCount() - 1);
            }
        }
    }
    // The flag has its old value again here, so a call made inside an outer deferral leaves the
    // refresh to that outer caller.
    if (grown && !FRefreshDeferred) {
        UpdateContent();
    }
}

void TMvReproductingObject::DeleteRow(int row) {
    const int rows = RowCount();
    if (row < 0 || row >= rows) {
        OutOfRange(row, rows);
    }
    if (rows <= 1 || !Document()) {
        return;  // the only row stays
    }
    if (FTableRow) {
        DeleteTableRow(row);
        return;
    }
    {
        BusyScope busy(*this, rbAddingRow);
        TMvUpdateBracket update(*Document());
        const int part = RowPart(row);
        if (FSeparatorParts) {
            // Row 0 takes the separator after it, any other row the one before it.
            DeletePart(row == 0 ? part + 1 : part);
            DeletePart(row == 0 ? part : part - 1);
        } else {
            DeletePart(part);
        }
    }
    // The remaining parts have moved to new numbers; the refresh checks their prefix, suffix and
    // separator texts once the row is gone.
    UpdateContent();
}

bool TMvReproductingObject::RowIsEmpty(int row) const {
    const int perRow = FieldsPerRow();
    if (perRow == 0) {
        return true;
    }
    // If any field of the row has ReproductControl set, those fields alone decide: the row counts
    // as empty when they are all empty, whatever the others hold. Without such a field the first
    // column decides.
    bool controlled = false;
    bool empty = true;
    for (int i = 0; i < perRow; ++i) {
        const TMvInputObject* field = FieldAt(i, row);
        if (field->ReproductControl()) {
            controlled = true;
            empty = empty && field->IsEmpty();
        }
    }
    return controlled ? empty : FieldAt(0, row)->IsEmpty();
}

bool TMvReproductingObject::RemoveEmptyRows() {
    bool removed = false;
    try {
        // Going from the last row up means a deletion does not move the rows still to be looked
        // at. With 4 rows, a minimum of 2 and rows 1 to 3 empty, rows 3 and 2 go and row 1 stays.
        for (int row = RowCount() - 1; row >= 0 && RowCount() >= 2; --row) {
            if (RowCount() > FMinReproducts && RowIsEmpty(row)) {
                DeleteRow(row);
                removed = true;
                if (RowCount() < 2) {
                    return true;
                }
            }
        }
    } catch (const EError&) {
        return false;
    }
    return removed;
}

void TMvReproductingObject::SetRepetitionCount(int count) {
    // A count of 0 or less still leaves one row. Rows are taken from and added at the end, and a
    // failed AddRow leaves fewer rows than asked for.
    while (RowCount() > std::max(count, 1)) {
        DeleteRow(RowCount() - 1);
    }
    while (RowCount() < count) {
        if (!AddRow()) {
            return;
        }
    }
}

bool TMvReproductingObject::AcceptsChild(const TMvTextObject& child) const {
    // Regions do not nest: a region is refused as a child whatever the busy state.
    if (dynamic_cast<const TMvReproductingObject*>(&child)) {
        return false;
    }
    // A new field goes only into a region of one row; copies and fields read back already
    // stand in their rows.
    return child.IsPlaced() || RowCount() == 1 || FBusyState == rbAddingRow;
}

bool TMvReproductingObject::IsEditableAt(const TMvParagraph& paragraph, int offset) const {
    // A region without a document is treated as being in template mode.
    const int mode = Document() ? Document()->TextMode() : tmTemplate;
    if (mode == tmPreview) {
        return true;
    }
    if (mode != tmTemplate || RowCount() != 1 || !IsPlaced()) {
        return false;
    }
    const TMvPosition here(const_cast<TMvParagraph*>(&paragraph), offset);
    const int part = RowPart(0);
    // In template mode just the inside of the single row can be edited, not the prefix or suffix.
    // The comparison is strict, so a position exactly on either base point is refused. With a
    // prefix, the row is part 1 and lies between base points 1 and 2.
    return BasePoint(part).Compare(here) < 0 && here.Compare(BasePoint(part + 1)) < 0;
}

void TMvReproductingObject::AdjustStyle(const TMvPosition&, TMvCharStyle& style) const {
    // KeepOwnColour is a marker in the style, not a colour to show: text that carries it is left
    // untouched.
    if (style.GetInt(spBackFontColor) == mvinput::KeepOwnColour) {
        return;
    }
    const bool preview = Document() && Document()->TextMode() == tmPreview;
    style.SetInt(spBackFontColor, preview ? clNone : mvinput::RegionColour);
}

bool TMvReproductingObject::StillThere(const TMvTextObject* object) const {
    if (!object || !Document()) {
        return false;
    }
    // Just addresses are compared and `object` is never dereferenced, so the question may be asked
    // about an object that has been deleted with its row.
    for (int i = 0; i < Document()->ObjectCount(); ++i) {
        if (Document()->Objects(i) == object) {
            return true;
        }
    }
    return false;
}

TMvTextObject* TMvReproductingObject::FieldAfterRegion() const {
    const std::vector<TMvInputObject*>& fields = Fields();
    if (fields.empty()) {
        return nullptr;
    }
    // The search starts at the region's last field, so it has to run before rows are removed, as
    // that field may go with them. Fields without TabStop are passed over.
    return Document()->NextInputObject(*fields.back(), true, [](const TMvTextObject& object) {
        const auto* field = dynamic_cast<const TMvInputObject*>(&object);
        return field && field->TabStop();
    });
}

bool TMvReproductingObject::ChildExit(int reason, TMvTextObject& child, TMvTextObject*& next) {
    if (reason == erModeChange || !Document()) {
        return false;
    }
    BusyScope busy(*this, rbChildExit);
    // A copy, because removing and adding rows replaces the cached vector. The row length and the
    // child's number are also taken before any row changes.
    const std::vector<TMvInputObject*> fields = Fields();
    if (fields.empty()) {
        return false;
    }
    const int perRow = FieldsPerRow();
    const int number = NumberOf(child);
    // `next` may have stood in a row that has just been removed; it is then cleared so that the
    // caller gets no pointer to a deleted field.
    const auto forgetGone = [&] {
        if (!StillThere(next)) {
            next = nullptr;
        }
    };
    if (reason == erForward) {
        // A next field with a lower number than the one being left means that the navigation has
        // come round to the start of the region. That counts as leaving at the end, just like
        // leaving the last field.
        const bool wrapped = IsOwnField(next) && NumberOf(*next) < number;
        if (&child == fields.back() || next == &child || wrapped) {
            next = FieldAfterRegion();
            if (RemoveEmptyRows()) {
                forgetGone();
                return true;  // the focus leaves the region
            }
            // No empty row was removed, so the region grows and the focus goes to the new row.
            // With two filled rows of two fields, leaving field 3 adds row 2 and makes its first
            // field next. A single empty row does not grow, so the user can move past it.
            if (!(RowCount() == 1 && RowIsEmpty(0)) && AddRow()) {
                next = FieldAt(0, RowCount() - 1);
            }
            return false;
        }
        // Leaving the last column of an inner row. With two fields per row, field 1 qualifies
        // since 1 % 2 = 1. The next tab stop is looked up before the empty rows go, because the
        // search starts from `child`, whose own row may be one of them.
        if (perRow > 0 && number % perRow == perRow - 1) {
            next = Document()->NextInputObject(child, true, [](const TMvTextObject& object) {
                const auto* field = dynamic_cast<const TMvInputObject*>(&object);
                return field && field->TabStop();
            });
            RemoveEmptyRows();
            forgetGone();
        }
        return false;
    }
    if (reason == erBackward) {
        // Going back out of column 0 leaves the row, so empty rows are cleared here; moving back
        // within a row changes nothing.
        if (perRow > 0 && number % perRow == 0) {
            RemoveEmptyRows();
            forgetGone();
        }
        return false;
    }
    // Elsewhere: into another row of the region or out of it.
    if (next && (!IsOwnField(next) || RowOf(*next) != RowOf(child))) {
        RemoveEmptyRows();
        forgetGone();
    }
    return false;
}

void TMvReproductingObject::PrepareInsertion(const TMvSelection& selection) {
    const TMvPosition& end = selection.End();
    // A selection that reaches the last two positions of its paragraph or beyond, such as offset
    // 10 or more at a length of 12, gets U+000B between its rows. The field is set directly, as
    // the region is not yet in the text and has nothing to refresh.
    if (end.IsPlaced() && end.Offset() >= end.Paragraph()->Length() - 2) {
        FSeparator = QString(u'\u000B');
        FSeparatorParts = true;
    }
}

void TMvReproductingObject::AssignContents(const TMvTextObject& source) {
    if (const auto* region = dynamic_cast<const TMvReproductingObject*>(&source)) {
        // The copied text already contains the source's parts, so the flags describing them must
        // come along; otherwise RowCount would take a prefix or a separator for a row. Clearing
        // the pending flag stops the next update from changing the edge parts again.
        FPrefixPart = region->FPrefixPart;
        FSuffixPart = region->FSuffixPart;
        FSeparatorParts = region->FSeparatorParts;
        FEdgesPending = false;
    }
}

void TMvReproductingObject::InsertAt(const TMvPosition& position) {
    BusyScope busy(*this, rbInserting);
    // The flags must describe a region of one part before it is inserted, so that part 0 is the
    // row. Prefix and suffix are added later through the pending flag.
    FPrefixPart = FSuffixPart = false;
    FSeparatorParts = !FSeparator.isEmpty();
    TMvTextObject::InsertAt(position);
    SetPartText(0, QStringLiteral("  "));
    FEdgesPending = true;
}

void TMvReproductingObject::InsertAround(const TMvPosition& start, const TMvPosition& end) {
    BusyScope busy(*this, rbInserting);
    FPrefixPart = FSuffixPart = false;
    FSeparatorParts = !FSeparator.isEmpty();
    // The selected text becomes one part at first. It may already hold prefix, rows and suffix, so
    // FPartsInText makes the next update look for them before it adds missing edges.
    PlaceBasePoints({start, end});
    FEdgesPending = true;
    FPartsInText = true;
}

namespace {

// One step through a region's text: a character of the region itself, or a whole object in
// it (a field, counted for the rows).
struct TRegionItem {
    TMvPosition at;
    QChar ch;
    const TMvInputObject* field = nullptr;
    // An object that is no input field has this set and `field` null: it counts among the other
    // characters of a row but matches no text.
    bool object = false;
};

bool TextAt(const std::vector<TRegionItem>& items, size_t from, const QString& text) {
    // An empty text never matches, so an empty prefix or suffix yields no part of its own.
    if (text.isEmpty() || from + text.size() > items.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TRegionItem& item = items[from + static_cast<size_t>(i)];
        if (item.object || item.ch != text[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TMvReproductingObject::TakePartsFromText() {
    // First the text is flattened into items, then the prefix and suffix are cut off, the row
    // count is worked out from the fields, and base points are placed where each part starts.
    std::vector<TRegionItem> items;
    const TMvPosition end = EndPos();
    TMvPosition at = BeginPos();
    while (at.IsPlaced() && at.Compare(end) < 0) {
        TMvParagraph* p = at.Paragraph();
        if (at.Offset() >= p->Length()) {
            // After the last paragraph this position is not placed, which ends the loop.
            at = TMvPosition(p->Next(), 0);
            continue;
        }
        TMvTextObject* owner = p->ObjectOfChar(at.Offset());
        // Climbs to the object directly under the region, so a field with everything inside it
        // becomes one item and the walk goes on at its end. If the climb finds no such object, the
        // character is the region's own.
        while (owner && owner != this && owner->Parent() != this) {
            owner = owner->Parent();
        }
        if (owner && owner != this) {
            items.push_back({at, QChar(), dynamic_cast<const TMvInputObject*>(owner), true});
            at = owner->EndPos();
        } else {
            const QString ch = p->GetText(at.Offset(), at.Offset() + 1);
            items.push_back({at, ch.isEmpty() ? QChar() : ch[0], nullptr, false});
            at = TMvPosition(p, at.Offset() + 1);
        }
    }
    size_t first = 0;
    size_t last = items.size();
    const bool prefix = TextAt(items, 0, FPrefix) && items.size() > size_t(FPrefix.size());
    if (prefix) {
        first = static_cast<size_t>(FPrefix.size());
    }
    // The suffix is looked for in what the prefix has left, and at least one item must remain for
    // the row. For "(", a field and ")", `first` is 1 and `last` goes from 3 to 2.
    const bool suffix = last - first > size_t(FSuffix.size()) &&
                        TextAt(items, last - static_cast<size_t>(FSuffix.size()), FSuffix);
    if (suffix) {
        last -= static_cast<size_t>(FSuffix.size());
    }
    // Rows: the fields of the first row are no copies; every later row holds copies of them
    // and as many other characters, behind a separator.
    int fields = 0;
    int originals = 0;
    int others = 0;
    for (size_t i = first; i < last; ++i) {
        if (items[i].field) {
            ++fields;
            originals += items[i].field->GenID() < 0 ? 1 : 0;
        } else {
            ++others;
        }
    }
    // Say the first row has two fields with one character between them, and the separator is one
    // character. Six fields with two originals give 3 rows; of 5 other characters 2 are
    // separators, leaving 3, one per row. If the numbers do not divide evenly, the text is taken
    // as one row.
    int rows = originals > 0 && fields % originals == 0 ? fields / originals : 1;
    const int separator = static_cast<int>(FSeparator.size());
    const int rowOthers = others - (rows - 1) * separator;
    if (rows > 1 && (rowOthers < 0 || rowOthers % rows != 0)) {
        rows = 1;
    }
    const int othersPerRow = rowOthers / rows;
    std::vector<TMvPosition> points{BeginPos()};
    if (prefix) {
        points.push_back(items[first].at);
    }
    std::vector<TMvPosition> rowPoints;
    size_t i = first;
    for (int row = 0; row + 1 < rows; ++row) {
        int othersSeen = 0;
        int fieldsSeen = 0;
        while (i < last && (othersSeen < othersPerRow || fieldsSeen < originals)) {
            items[i].field ? ++fieldsSeen : ++othersSeen;
            ++i;
        }
        const bool separated = separator == 0 || TextAt(items, i, FSeparator);
        // The counts alone do not prove the layout, so each row but the last must also end at a
        // separator with more text behind it. One mismatch drops all row points, and the text
        // stays a single row.
        if (othersSeen != othersPerRow || fieldsSeen != originals || i >= last || !separated) {
            rowPoints.clear();
            break;
        }
        // With a separator each boundary gives two points, where the separator starts and where
        // the next row starts; without one it gives a single point.
        rowPoints.push_back(items[i].at);
        if (separator > 0) {
            i += static_cast<size_t>(separator);
            rowPoints.push_back(items[i].at);
        }
    }
    points.insert(points.end(), rowPoints.begin(), rowPoints.end());
    if (suffix) {
        points.push_back(items[last].at);
    }
    points.push_back(end);
    // Two points are just the begin and the end, which the region already has as a single part.
    if (points.size() > 2) {
        PlaceBasePoints(points);
    }
    FPrefixPart = prefix;
    FSuffixPart = suffix;
    FSeparatorParts = !FSeparator.isEmpty();
}

void TMvReproductingObject::MatchEdgeParts() {
    // Just the parts are made or removed here; DoUpdateContent writes their texts afterwards.
    // Changing a prefix from one text to another therefore alters no part. The PartCount test
    // keeps the last remaining part from being deleted.
    if (!FPrefix.isEmpty() && !FPrefixPart) {
        AddFirstPart();
        FPrefixPart = true;
    } else if (FPrefix.isEmpty() && FPrefixPart && PartCount() > 1) {
        DeletePart(0);
        FPrefixPart = false;
    }
    if (!FSuffix.isEmpty() && !FSuffixPart) {
        AddPart(PartCount() - 1);
        FSuffixPart = true;
    } else if (FSuffix.isEmpty() && FSuffixPart && PartCount() > 1) {
        DeletePart(PartCount() - 1);
        FSuffixPart = false;
    }
}

void TMvReproductingObject::DoUpdateContent() {
    if (FTableRow) {
        FPartsInText = FEdgesPending = false;
        return;  // its rows are tables: no edge or separator parts
    }
    // The order matters: parts already present in the text are recognised first, then missing
    // edges are added. The other way round, a prefix the user had selected with the text would
    // appear twice. The texts come last, because part numbers depend on the flags set above.
    if (FPartsInText) {
        FPartsInText = false;
        TakePartsFromText();
    }
    if (FEdgesPending) {
        FEdgesPending = false;
        MatchEdgeParts();
    }
    if (FPrefixPart) {
        RestorePartText(0, FPrefix);
    }
    if (FSuffixPart) {
        RestorePartText(PartCount() - 1, FSuffix);
    }
    if (FSeparatorParts) {
        for (int row = 1; row < RowCount(); ++row) {
            // The separator stands just before its row: with a prefix, row 1 is part 3 and its
            // separator part 2.
            RestorePartText(RowPart(row) - 1, FSeparator);
        }
    }
}

// A refresh after every added row visits every separator: only a part whose text differs is
// replaced, so a region of many rows is refreshed without rewriting all of them.
void TMvReproductingObject::RestorePartText(int part, const QString& text) {
    if (GetPartText(part) != text) {
        SetPartText(part, text);
    }
}

TMvStreamable* TMvReproductingObject::AfterRead() {
    TMvTextObject::AfterRead();
    // The parts as they were written: edge parts where the texts are set, separator parts
    // between the rows. A region read from RTF has one part, its whole text.
    FPrefixPart = !FPrefix.isEmpty();
    FSuffixPart = !FSuffix.isEmpty();
    // If the edge parts would leave nothing for a row, they are not there as parts: one part with
    // a prefix set gives 1 - 1 = 0, so the whole text counts as the row.
    if (PartCount() - (FPrefixPart ? 1 : 0) - (FSuffixPart ? 1 : 0) < 1) {
        FPrefixPart = FSuffixPart = false;
    }
    const int inner = PartCount() - (FPrefixPart ? 1 : 0) - (FSuffixPart ? 1 : 0);
    // Rows with separators between them make an odd number of parts, such as 5 for three rows.
    // With an even number each part is taken as a row.
    FSeparatorParts = !FSeparator.isEmpty() && inner % 2 == 1;
    FEdgesPending = false;
    return this;
}

const TMvPropertyList& TMvReproductingObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvReproductingObject>(&TMvTextObject::Properties(), [](auto& p) {
            using O = TMvReproductingObject;
            // Reading goes through these setters too, which is why SetPrefix, SetSuffix and
            // SetSeparator test stReading before they refresh anything.
            p.String("Prefix", &O::Prefix, &O::SetPrefix, QString());
            p.String("Suffix", &O::Suffix, &O::SetSuffix, QString());
            p.String("Separator", &O::Separator, &O::SetSeparator, QString());
            p.Integer("MinReproducts", &O::MinReproducts, &O::SetMinReproducts, 1);
            p.Boolean("TableRow", &O::TableRow, &O::SetTableRow, false);
        });
    return list;
}

#pragma once

#include <functional>
#include <vector>

#include "editor/model/document/TextObject.h"

class TMvInputObject;
class TMvTableParagraph;

// A reproduction region: a stretch of the document holding input fields that repeats once per
// data record. Each repetition (a row) is a part, a copy of the first row; with a `Separator`
// a part holding it stands between two rows, and the `Prefix` and `Suffix` have a part of their
// own before the first row and after the last. Regions do not nest.
//
// A region over a table row (`TableRow`) stands in the first cell of its row: its fields are
// those of the row's cells, and each further row is a table of one row of its own following the
// first row's table, a copy of that row with its cells' formatting, text and fields. Prefix,
// suffix and separator do not apply to it.
class TMvReproductingObject : public TMvTextObject {
    TMV_CLASS(TMvReproductingObject)
public:
    TMvReproductingObject() = default;
    TMvReproductingObject(TMvReader& reader, TMvStreamable* owner)
        : TMvTextObject(reader, owner) {}

    QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString& v);
    QString Suffix() const { return FSuffix; }
    void SetSuffix(const QString& v);
    QString Separator() const { return FSeparator; }
    void SetSeparator(const QString& v);
    int MinReproducts() const { return FMinReproducts; }
    void SetMinReproducts(int v) { FMinReproducts = v; }
    bool TableRow() const { return FTableRow; }
    void SetTableRow(bool v) { FTableRow = v; }
    // Over a table row: the table holding row r and the row's index in it (none outside the
    // region's rows or for a region of text lines).
    TMvTableParagraph* RowTable(int row, int* rowInTable = nullptr) const;

    int RowCount() const;
    // The input fields of the region in document order, and their number per row. The list is
    // kept until the document's object list changes.
    const std::vector<TMvInputObject*>& Fields() const;
    int FieldCount() const { return static_cast<int>(Fields().size()); }
    int FieldsPerRow() const;
    // Field n of the region ("%d не входит в допустимый диапазон %d..%d" outside it), field i of
    // row r, and the row and column of a field of the region.
    TMvInputObject* FieldByNumber(int n) const;
    TMvInputObject* FieldAt(int field, int row) const { return FieldByNumber(field + row * FieldsPerRow()); }
    int RowOf(const TMvTextObject& field) const;
    int ColumnOf(const TMvTextObject& field) const;
    // The part that holds row r.
    int RowPart(int row) const;

    // A new last row, a copy of the first (its fields empty); false when it cannot be made.
    bool AddRow();
    // AddRow n - 1 times, stopping at the first failure; `added` (when given) is told each new
    // row's number as soon as the row is there. The region's text is refreshed once, after the
    // last row.
    void AddRows(int n, const std::function<void(int row)>& added = {});
    // Deletes row r of a region of more than one row (the range error outside the rows).
    void DeleteRow(int row);
    // A row is empty when its fields with ReproductControl are (without such fields: when its
    // first field is).
    bool RowIsEmpty(int row) const;
    // Deletes empty rows from the last on while more than MinReproducts remain; whether one
    // went.
    bool RemoveEmptyRows();

    bool AcceptsChild(const TMvTextObject& child) const override;
    bool IsEditableAt(const TMvParagraph& paragraph, int offset) const override;
    int GetHitFlags(const TMvPosition&) const override { return hfStylesText; }
    void AdjustStyle(const TMvPosition& position, TMvCharStyle& style) const override;
    bool ChildExit(int reason, TMvTextObject& child, TMvTextObject*& next) override;
    int RepetitionCount() const override { return RowCount(); }
    void SetRepetitionCount(int count) override;
    void TextModeChanged() override { UpdateContent(); }
    // A new one makes its text at once.
    void Placed() override { UpdateContent(); }
    void PrepareInsertion(const TMvSelection& selection) override;
    QByteArray GetPropertiesDialog() const override { return "TReproductProperties"; }
    void AssignContents(const TMvTextObject& source) override;

    const TMvPropertyList& Properties() const override;
    TMvStreamable* AfterRead() override;

    enum Busy { rbIdle, rbAddingRow, rbInserting, rbChildExit };
    Busy BusyState() const { return FBusyState; }

protected:
    void InsertAt(const TMvPosition& position) override;
    void InsertAround(const TMvPosition& start, const TMvPosition& end) override;
    void DoUpdateContent() override;
    void RestorePartText(int part, const QString& text);

private:
    class BusyScope;
    // The prefix and suffix parts follow the properties.
    void MatchEdgeParts();
    // A region placed around text that already holds its prefix, rows with their separators
    // and suffix (text read from a file) takes its parts from that text: the rows are told by
    // the fields that are copies of the first row's.
    void TakePartsFromText();
    bool IsOwnField(const TMvTextObject* object) const;
    // The region's fields found afresh in the document's object list (and over a table row,
    // the number of its rows).
    std::vector<TMvInputObject*> ScanFields() const;
    std::vector<TMvInputObject*> ScanTableFields(int& rows) const;
    // The input fields of the cells of one row of a table, in document order.
    std::vector<TMvInputObject*> FieldsOfTableRow(const TMvTableParagraph& table, int row) const;
    // The first row's table and its row index.
    TMvTableParagraph* AnchorTable(int& row) const;
    bool AddTableRow();
    void DropRegionCopies(const TMvTableParagraph& table);
    void DeleteTableRow(int row);
    // The fields as the object list now stands, taken out of the kept list.
    std::vector<TMvInputObject*> TakeFields();
    // Keeps the fields as those of the object list as it now stands.
    void KeepFields(std::vector<TMvInputObject*> fields) const;
    // The fields a new row brought: the region's fields after the last of `fields` (the fields
    // before the row was added), which are appended to them.
    std::vector<TMvInputObject*> AppendNewFields(std::vector<TMvInputObject*>& fields) const;
    int NumberOf(const TMvTextObject& field) const;
    // The first field with TabStop after the region (wrapping round the document).
    TMvTextObject* FieldAfterRegion() const;
    // Still a field of the document (rows removed meanwhile may have taken it).
    bool StillThere(const TMvTextObject* object) const;

    QString FPrefix;
    QString FSuffix;
    QString FSeparator;
    int FMinReproducts = 1;
    bool FTableRow = false;
    mutable int FTableRows = 1;  // over a table row: its rows as last found
    bool FPrefixPart = false;
    bool FSuffixPart = false;
    bool FSeparatorParts = false;
    bool FEdgesPending = false;
    bool FPartsInText = false;
    Busy FBusyState = rbIdle;
    bool FRefreshDeferred = false;  // rows are being added in one batch
    // The fields as last found, and the object list's generation they belong to.
    mutable std::vector<TMvInputObject*> FFields;
    mutable const TMvObjectsArray* FFieldsList = nullptr;
    mutable quint64 FFieldsGeneration = 0;
};

#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/model/document/Flow.h"
#include "editor/model/document/Paragraph.h"
#include "editor/model/document/TextChanges.h"
#include "editor/model/document/TextObject.h"
#include "editor/model/document/TextView.h"
#include "editor/model/document/Units.h"
#include "editor/model/styles/PageStyle.h"
#include "editor/model/styles/StyleList.h"

enum TMvTextMode : int { tmTemplate = 0, tmPreview = 1, tmProtected = 2 };

// A change of the text as its listeners are told it: the changed range as the text now stands
// (an unplaced end stands for the edge of the whole text) and the change's flags (those of
// TMvTextChange).
struct TMvContentsChange {
    TMvPosition From;
    TMvPosition To;
    quint8 Flags = 0;
};

// The document's paragraphs, owned: the main text in the head, the cells' paragraphs in the
// tail after it. A paragraph goes to the part of its flow, so the main text growing (as it
// does while a document with tables is read) renumbers none of the cells' paragraphs.
class TMvParagraphsArray : public TMvTypedArray<TMvParagraph> {
public:
    TMvParagraphsArray() : TMvTypedArray(Owning) {}
    // A section's paragraph goes at most to the head's end, a cell's at least to the tail's
    // start.
    void InsertAt(int index, TMvArrayItem* item) override;
};

// The document: flows of paragraphs, their styles and embedded objects. The main text (the
// sections' paragraphs) comes first in the paragraph array, the cells' paragraphs follow in
// the order of the cells.
class TMvTextStorage : public TMvStreamable {
    TMV_CLASS(TMvTextStorage)
public:
    // A new document: one section holding one empty paragraph, the two default styles.
    TMvTextStorage();
    ~TMvTextStorage() override;
    TMvTextStorage(const TMvTextStorage&) = delete;
    TMvTextStorage& operator=(const TMvTextStorage&) = delete;

    // ---- structure ----
    int ParagraphCount() const { return FParagraphs.Count(); }
    TMvParagraph* Paragraphs(int i) const { return FParagraphs.Items(i); }
    int MainCount() const { return FParagraphs.HeadCount(); }
    int SectionCount() const { return FSectionCount; }
    TMvSection* Sections(int i) const;
    int FlowCount() const { return FFlows.Count(); }
    TMvFlow* Flows(int i) const { return FFlows.Items(i); }
    int TableCount() const { return static_cast<int>(FTables.size()); }
    TMvTableParagraph* Tables(int i) const { return FTables.at(static_cast<size_t>(i)); }
    // The table index key of a table paragraph: its index as five zero-padded digits.
    static QString TableKey(const TMvTableParagraph& table);
    int ObjectCount() const { return FObjects.Count(); }
    TMvTextObject* Objects(int i) const { return FObjects.Items(i); }
    const TMvObjectList& ObjectList() const { return FObjects; }
    // The index in the object list of the first object that starts at or after the position
    // (ObjectCount when none does): the list runs in the order of the objects' starts.
    int FirstObjectFrom(const TMvPosition& position) const;

    TMvStyleList& Styles() { return FStyles; }
    const TMvStyleList& Styles() const { return FStyles; }
    TMvParagraphStyle* DefaultParagraphStyle() const { return FDefaultParagraphStyle; }
    TMvCharStyle* DefaultCharStyle() const { return FDefaultCharStyle; }
    TMvPageStyle& DefaultPageStyle() { return FDefaultPageStyle; }
    TMvMeasurementUnit MeasurementUnit() const { return FMeasurementUnit; }
    void SetMeasurementUnit(TMvMeasurementUnit unit) { FMeasurementUnit = unit; }

    // ---- building ----
    // Empties flows, paragraphs, tables and objects (the styles stay).
    void Clear();
    // Clear, then one new section with its empty paragraph.
    void Reset();
    // A new section after the last one, with its empty paragraph.
    TMvSection* AddSection();
    // Inserts a paragraph at index in the flow of the paragraph before it.
    TMvParagraph* InsertParagraph(int index, bool table = false,
                                  TMvParagraphStyle* style = nullptr);
    // Removes and frees the paragraph at index. Its flow's first and last are fixed, and a flow
    // left empty goes when other flows remain; a table takes its cells with it. Bookmarks in it
    // move out: with stay-before gravity to the end of the previous paragraph (the start of the
    // next when there is none), the others to the start of the next (the end of the previous
    // when there is none).
    void DeleteParagraph(int index);
    // Puts the text paragraphs written back to back in `data` (in the native format, as a
    // flow's paragraph list holds them) in the place of the text paragraphs [first, first +
    // count) of one flow, as one change: a restore that leaves the rest of the text as it is.
    // Refused ("!!!!"), nothing changed, when a paragraph there is a table or holds an object's
    // text or base point, or when the paragraph count changes while an object or a table lies
    // after the place (the native format refers to both by paragraph index).
    void ReplaceParagraphs(int first, int count, QByteArrayView data);
    // Inserts text at a position of a text paragraph; CR LF starts a new paragraph (where the
    // paragraph may be split). An object owning the position filters the text first.
    void InsertText(const TMvPosition& position, const QString& text,
                    TMvCharStyle* style = nullptr);
    // Deletes the selected text: wholly selected paragraphs go (a flow keeps one), a flow's last
    // paragraph keeps its mark, and what is left of the first paragraph joins the next when its
    // mark went or the selection went on past it. The ends must lie in one flow or both in
    // sections ("!!!!"). One change covers the place.
    void DeleteSelection(const TMvSelection& selection);
    // A table after the paragraph at the position (split there first when inside it), with one
    // cell per grid position, each holding an empty paragraph.
    TMvTableParagraph* InsertTable(const TMvPosition& position, int columns, int columnWidth,
                                   int rows);
    // A new cell of the table at [start, end) of a row, holding one empty paragraph; none when
    // the place is taken or outside the grid.
    TMvTableCell* AddTableCell(TMvTableParagraph& table, int start, int end);
    // A new section from the paragraph on, with the page setup of the section it leaves.
    TMvSection* SplitSection(TMvParagraph& paragraph);
    // The following section's paragraphs join the section; false when there is none.
    bool JoinSections(TMvSection& section);

    // Takes a new object over and places it at the position: one placeholder per part. The
    // object at the position must accept it ("!!!!").
    TMvTextObject* InsertObjectAt(std::unique_ptr<TMvTextObject> object,
                                  const TMvPosition& position);
    // Takes a new object over and places it around [start, end) of one flow; an end after a
    // paragraph's mark takes the mark in. A range the nesting refuses raises "!!!".
    TMvTextObject* InsertObjectAround(std::unique_ptr<TMvTextObject> object,
                                      const TMvPosition& start, const TMvPosition& end);
    // Takes over an object whose base points are already set in this document (a copy of
    // another document's object): it is assigned its range and joins the object list.
    TMvTextObject* InsertPlacedObject(std::unique_ptr<TMvTextObject> object);
    // Where an object goes whose range is exactly an object's already there: around it, as an
    // object put around text does, or inside it, as objects taken in list order (the container
    // first) are placed when read or copied.
    enum class TMvSameRange { Around, Inside };
    // Marks the characters of [start, end) that belong to the range's enclosing object with the
    // object, which becomes its child; the objects inside the range become the object's.
    void AssignObject(const TMvPosition& start, const TMvPosition& end, TMvTextObject& object,
                      TMvSameRange sameRange = TMvSameRange::Around);
    // Dissolves every object inside [start, end): their text goes to the enclosing object, and
    // the placeholders and delimiters they leave there are deleted.
    void RemoveObjects(const TMvPosition& start, const TMvPosition& end);
    // The innermost object owning the position, climbing out of objects that start there.
    TMvTextObject* ObjectAt(TMvParagraph* paragraph, int offset) const;
    // Gives the character style to [from, to) of a text paragraph (adding it to the list).
    void SetCharStyle(TMvTextParagraph& paragraph, int from, int to, const TMvCharStyle& style);

    // ---- fields ----
    // The first input object in object-list order; the input object with that number and
    // copy number (none when there is no such object).
    TMvTextObject* FirstInputObject() const;
    TMvTextObject* FindInputObject(int id, int copyNumber) const;
    // The input object after (before) the object in object-list order that `accept` takes,
    // the search wrapping around the document; none when no other is taken.
    TMvTextObject* NextInputObject(const TMvTextObject& from, bool forward,
                                   const std::function<bool(const TMvTextObject&)>& accept) const;
    // Gives an input object a number: a field without one, or with the number of another field
    // that is no sibling of it, gets the next free one; otherwise the next free number passes
    // the field's own.
    void NumberInputObject(TMvTextObject& object);
    // Told the field the editor should edit when the text enters protected mode.
    std::function<void(TMvTextObject&)> OnEditField;

    // ---- moving and finding ----
    // One caret step after (before) the position, over paragraph ends; false at the edges of
    // the text, where the position stays.
    bool NextPosition(TMvPosition& position) const;
    bool PriorPosition(TMvPosition& position) const;
    // A word step: at least one caret step, then on while the characters passed are of the
    // class of the one before, or spaces (forwards: spaces after the word; backwards: spaces
    // before it). A paragraph mark ends the run. False at the edges of the text.
    bool NextWord(TMvPosition& position) const;
    bool PriorWord(TMvPosition& position) const;
    // The object owning the position decides; without one, only protected text is not
    // editable.
    bool IsEditable(const TMvPosition& position) const;
    // Where the caret may stand from the position on in the direction of a move: the position
    // itself when editable, else the nearest such position. In protected text that is inside
    // an object that does not draw the character there itself. False, the position unchanged,
    // when there is none.
    bool NearestEditablePosition(TMvPosition& position, bool forward) const;

    TMvSelection& SelectAll();
    // The text of a selection: paragraphs joined by CR LF.
    QString GetText(const TMvSelection& selection) const;

    // ---- brackets, modes, counters ----
    void BeginUpdate(bool suppressRecording = false);
    void EndUpdate();
    void BeginChange();
    // Closes a change bracket ("????" when more close than opened). When the outermost one
    // closes, the mode's modification counter rises (not for display-only changes) and the
    // range (first, start)-(last, end) joins the pending changes; no paragraph stands for the
    // edge of the whole text.
    void EndChange(quint8 flags, TMvParagraph* first = nullptr, int startOffset = 0,
                   TMvParagraph* last = nullptr, int endOffset = 0);
    // While an object refreshes its content: changes count as no modification.
    void BeginObjectUpdate() { ++FObjectUpdateLock; }
    void EndObjectUpdate();
    // The ranges changed and not yet told to a listener.
    TMvTextChanges& Changes() { return FChanges; }
    // A listener follows every change of the text: when the outermost bracket closes, each
    // listener is told each pending change (overlapping and adjoining ranges of a flow
    // coalesced, so a load or a bulk edit is told as one range per flow it touched), and the
    // told changes are no longer pending. Returns the key that removes the listener.
    using ContentsListener = std::function<void(const TMvContentsChange&)>;
    int AddContentsListener(ContentsListener listener);
    void RemoveContentsListener(int key);
    // Records one change over the whole text (not counted as a modification), which every
    // further change joins at no cost: for operations that rebuild the whole text, such as
    // loading.
    void NoteWholeTextChanged(quint8 flags);
    bool IsModified() const { return FTemplateModified > 0 || FProtectedModified > 0; }
    bool IsFormModified() const { return FProtectedModified > 0; }
    void SetModified(int templateCount, int protectedCount);
    // The template counts one more modification (an object's properties changed).
    void RaiseTemplateModified() { ++FTemplateModified; }
    // Raises or clears the protected-mode counter.
    void SetFormModified(bool modified);
    TMvTextMode TextMode() const { return FTextMode; }
    // Changes the mode inside an update bracket: the active object is left; entering protected
    // mode from the template keeps every field's value and every region's row count aside and
    // reduces the regions to one row, returning to the template restores them; every object is
    // told; one display-only change covers the whole text.
    void SetTextMode(TMvTextMode mode);
    quint8 DisplayFlags() const;
    void SetDisplayFlags(quint8 flags);
    bool IsLoading() const { return FLoading; }
    bool IsDestroying() const { return FDestroying; }

    QString LoadedFileName;
    QString SavedFileName;
    // The signs of a damaged file that the last load met (its filter's findings); empty when
    // the file was sound. The document holds what could be read.
    QStringList LoadDamage;

    // ---- layout and views ----
    // The layout that follows the document's changes: after the listeners are told of pending
    // changes, the document asks it to reformat. None: nothing is laid out.
    void SetFormatter(IMvFormatter* formatter) { FFormatter = formatter; }
    IMvFormatter* Formatter() const { return FFormatter; }
    // Lays out what changed since the last pass (nothing without a formatter).
    void Reformat();
    // Told before each page is formatted ("Formating page %d").
    std::function<void(const QString&)> OnProgress;
    static constexpr int MaxViews = 32;
    // Registers a view in the first free slot and returns it; a 33rd view raises "!!!!".
    int AddView(IMvTextView& view);
    void RemoveView(IMvTextView& view);
    // The view in a slot, or none.
    IMvTextView* Views(int slot) const { return FViews.at(static_cast<size_t>(slot)); }

    // ---- streaming ----
    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;
    // Reads the document's component stream into this document; a failure leaves a new
    // document and passes the error on.
    void ReadComponent(TMvReader& reader);
    void WriteComponent(TMvWriter& writer) const;
    // The style list as the native format writes it: equal data, equal styles by index.
    QByteArray StyleListData() const;

    // Called by the reading flows: the paragraph joins the document at the end.
    void AppendLoadedParagraph(std::unique_ptr<TMvParagraph> paragraph, TMvFlow& flow);

    // Called by an object whose base point moved: when the outermost change bracket closes, an
    // object of the list left without text (or without its range) and not busy is freed.
    void NoteObjectMoved(TMvTextObject& object);
    void ForgetObject(TMvTextObject& object);

private:
    friend class TMvTextObject;
    // The enclosing object of a range for a new object, after the nesting checks: "!!!!" for a
    // range across objects, "Не можна вставити поле" where an object refuses the other.
    TMvTextObject* RangeParent(const TMvPosition& start, const TMvPosition& end,
                               const TMvTextObject& object,
                               TMvSameRange sameRange = TMvSameRange::Around) const;
    void InsertPieces(const TMvPosition& position, const QString& text, TMvCharStyle* style);
    void DeleteTableCells(TMvTableParagraph& table);
    // The highest paragraph index holding a base point of an object (-1: none), and whether
    // one lies in [first, first + count).
    int LastObjectParagraph(int first, int count, bool& inside) const;
    void MoveBookmarksOut(TMvParagraph& paragraph);
    void RemoveEmptiedObjects();
    // Frees every object of the list, children before their parents.
    void FreeObjects();
    // Every object's parent stands before it in the list (as sorting keeps it).
    bool ParentsComeFirst() const;
    // While the document is freed: every object's base points leave their paragraphs.
    void UnplaceBasePoints();
    bool IsNotedMoved(const TMvTextObject& object) const;
    void ForgetMovedObjects();
    // Tells the listeners the pending changes when no bracket or load is open.
    void TellListeners();
    bool CaretMayStand(const TMvPosition& position) const;
    TMvStreamable* DefaultPageStyleObject() { return &FDefaultPageStyle; }
    void CreateDefaultStyles();
    TMvTextParagraph* AddParagraphAt(int index, TMvFlow& flow, TMvParagraphStyle* style);
    void RebuildTableIndex();
    void AddToTableIndex(TMvTableParagraph& table);
    void RemoveFromTableIndex(const TMvTableParagraph& table);
    void RecountSections();
    int CellParagraphPlace(const TMvTableCell& cell) const;
    void ReadStyleList(TMvReader& reader);
    void WriteStyleList(TMvWriter& writer) const;
    void ReadText(TMvReader& reader);
    void ReadObjects(TMvReader& reader);
    void CheckLoadedText() const;
    void ForgetStyleUses();

    TMvStyleList FStyles;
    TMvParagraphStyle* FDefaultParagraphStyle = nullptr;
    TMvCharStyle* FDefaultCharStyle = nullptr;
    TMvPageStyle FDefaultPageStyle;
    TMvParagraphsArray FParagraphs;
    TMvFlowsArray FFlows{*this};
    TMvObjectList FObjects{*this};
    std::vector<TMvTableParagraph*> FTables;  // by paragraph index
    int FSectionCount = 0;
    TMvSelection FSelection;
    TMvTextChanges FChanges;
    std::vector<std::pair<int, ContentsListener>> FListeners;
    int FNextListenerKey = 1;
    TMvMeasurementUnit FMeasurementUnit;
    TMvTextMode FTextMode = tmTemplate;
    std::array<quint8, 2> FDisplayFlags{2, 0};  // other modes, preview
    int FUpdateLock = 0;
    int FRecordingLock = 0;
    int FChangeNesting = 0;
    int FObjectUpdateLock = 0;
    std::vector<TMvTextObject*> FMovedObjects;
    // The values and row counts kept aside while the text is protected.
    struct FieldValueRecord {
        struct Field {
            int id;
            int copyNumber;
            QVariant value;
        };
        std::vector<Field> fields;
        std::vector<int> repetitions;  // per region, in object-list order
    };
    std::unique_ptr<FieldValueRecord> FFieldValues;
    void KeepFieldValues();
    // The first failure to give a field its value back (empty: none).
    QString RestoreFieldValues();
    int FNextInputID = 0;
    // The listed fields by number, each number's fields counted by their parent: what
    // NumberInputObject asks of every field that joins the list. Kept while the list changes
    // only by the fields it numbers; found again after any other change.
    struct InputIdGroup {
        int count = 0;
        std::unordered_map<const TMvTextObject*, int> byParent;
    };
    std::unordered_map<int, InputIdGroup> FInputIds;
    quint64 FInputIdsGeneration = 0;
    bool FInputIdsStale = true;
    void IndexInputObject(const TMvTextObject& object);
    void RebuildInputIds(const TMvTextObject& except);
    int FTemplateModified = 0;
    int FProtectedModified = 0;
    bool FLoading = false;
    bool FDestroying = false;
    int FLoadStage = 0;
    IMvFormatter* FFormatter = nullptr;
    std::array<IMvTextView*, MaxViews> FViews{};
};

namespace mvmodel {
// Files every streamable class of the model in the class registry (once).
void RegisterClasses();
}  // namespace mvmodel

#pragma once

#include <QVariant>
#include <memory>
#include <vector>

#include "editor/model/containers/ObjectsArray.h"
#include "editor/model/document/Position.h"

class TMvTextStorage;
class TMvObjectList;
class TMvCharStyle;
class IMvFontDevice;
class IMvCanvas;
struct TMvRect;

// A character as an object measures it itself: its advance width and what it needs of the
// line's height and ascent (twips).
struct TMvCharMeasure {
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// An embedded object: it owns ranges of ordinary text between its base points (part i lies
// between base point i and i + 1) and may nest inside another object. Input fields and
// reproduction regions derive from it.
class TMvTextObject : public TMvArrayItem {
    TMV_CLASS(TMvTextObject)
public:
    enum State : quint16 {
        stReading = 4,
        stWriting = 8,
        stInsertingAt = 0x10,
        stInsertingAround = 0x20,
        stUpdating = 0x40,
        stAddingPart = 0x80,
        stDeletingPart = 0x100,
    };

    TMvTextObject();
    // Reading: the owner is the document's object list.
    TMvTextObject(TMvReader& reader, TMvStreamable* owner);
    ~TMvTextObject() override;

    TMvTextStorage* Document() const { return FDocument; }
    int PartCount() const { return static_cast<int>(FBasePoints.size()) - 1; }
    TMvBookmark& BasePoint(int i) { return *FBasePoints.at(static_cast<size_t>(i)); }
    const TMvBookmark& BasePoint(int i) const { return *FBasePoints.at(static_cast<size_t>(i)); }
    const TMvBookmark& BeginPos() const { return *FBasePoints.front(); }
    const TMvBookmark& EndPos() const { return *FBasePoints.back(); }
    bool IsPlaced() const { return BeginPos().IsPlaced() && EndPos().IsPlaced(); }
    // The range holds no character: its ends meet (or crossed), or only a paragraph boundary
    // lies between them.
    bool HoldsNoText() const;

    TMvTextObject* Parent() const { return FParent; }
    void SetParent(TMvTextObject* parent) { FParent = parent; }
    // This object or one of its ancestors is `other`.
    bool IsWithin(const TMvTextObject* other) const;
    // Moves the object under another parent, which must accept it ("!!!").
    void ReParent(TMvTextObject* parent);

    QString Comment() const { return FComment; }
    void SetComment(const QString& v) { FComment = v; }
    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool v) { FDirectInput = v; }
    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool v) { FAllowEdit = v; }
    TMvPropValue AdditionalInfo() const { return FAdditionalInfo; }
    virtual void StoreAdditionalInfo(const TMvPropValue& v) { FAdditionalInfo = v; }
    bool ControlDeletion() const { return FControlDeletion; }
    virtual void StoreControlDeletion(bool v) { FControlDeletion = v; }
    quint16 StateFlags() const { return FState; }
    // While above 0, an emptied range does not remove the object.
    int BusyCount() const { return FBusy; }

    // What the object does itself at a position (GetHitFlags).
    enum HitFlags : int { hfDrawsChar = 1, hfMeasuresChar = 2, hfStylesText = 4, hfMouse = 8 };

    virtual int InitialPartCount() const { return 1; }
    virtual bool IsInputClass() const { return false; }
    virtual bool IsAtomic() const { return IsInputClass(); }
    virtual bool AcceptsChild(const TMvTextObject& child) const { return !IsAtomic(); }
    // May a paragraph be split inside the object at this offset?
    virtual bool AllowParagraphBreak(const TMvParagraph& paragraph, int offset) const {
        return false;
    }
    // Text typed inside the object passes here first; an emptied text is not inserted.
    virtual void FilterTypedText(const TMvPosition& position, QString& text) {}
    // Text of another document pasted inside the object passes here first; an emptied
    // selection is not pasted.
    virtual void FilterPastedSelection(const TMvPosition& position, TMvSelection& selection) {}
    // May the text be edited here in protected text?
    virtual bool IsEditableAt(const TMvParagraph& paragraph, int offset) const { return true; }
    // The HitFlags of the object at a position of its text.
    virtual int GetHitFlags(const TMvPosition& position) const { return 0; }
    // ---- layout and drawing: what an object does with its own characters ----
    // With hfStylesText: the object's changes to the effective style of the character at the
    // position (the paragraph's and the run's styles merged already); by default the parent
    // decides.
    virtual void AdjustStyle(const TMvPosition& position, TMvCharStyle& style) const {
        if (FParent) {
            FParent->AdjustStyle(position, style);
        }
    }
    // With hfStylesText: the next offset after the position's where AdjustStyle may give
    // another result; -1 when it gives the same up to the object's end.
    virtual int StyleChangesAt(const TMvPosition& position) const { return -1; }
    // With hfMeasuresChar: the object sets the character's width and may raise the height and
    // ascent it needs (measure holds the font's values on entry).
    virtual void MeasureCharAt(IMvFontDevice& device, const TMvPosition& position,
                               TMvCharMeasure& measure) {}
    // With hfDrawsChar: the object draws the character at the position itself into the cell
    // rect (x ... x + width on a line of lineHeight whose baseline is at baseline).
    virtual void DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline,
                            int lineHeight, int width, const TMvRect& rect) {}
    // May a line be broken after the character at the position?
    virtual bool AllowLineBreak(const TMvPosition& position) const { return true; }

    virtual void ChildAdded(TMvTextObject& child) {}
    virtual void ChildRemoved(TMvTextObject& child) {}
    virtual void ChildAttached(TMvTextObject& child) {}

    // ---- what the document asks of its fields and regions (the field classes answer) ----
    // An object without a value counts as empty.
    virtual bool IsEmpty() const { return true; }
    // The field's document-unique number (-1: none or not a field) and the number of the row
    // of a region it was copied into (0 for a field that is no copy).
    virtual int InputID() const { return -1; }
    virtual void SetInputID(int id) {}
    virtual int CopyNumber() const { return 0; }
    // The value as the document keeps it aside (an invalid variant: unassigned).
    virtual QVariant FieldValue() const { return {}; }
    virtual void SetFieldValue(const QVariant& value) {}
    // The rows of a reproduction region; 0 for any other object.
    virtual int RepetitionCount() const { return 0; }
    virtual void SetRepetitionCount(int count) {}
    // The document's text mode changed.
    virtual void TextModeChanged() {}
    // The document finished loading.
    virtual void DocumentLoaded() {}
    // A new object was placed (InsertObjectAt, InsertObjectAround) and joined the object list.
    virtual void Placed() {}
    // A new object is about to be placed over the selection (its properties dialog follows).
    virtual void PrepareInsertion(const TMvSelection& selection) {}
    // The name of the object's properties dialog (empty: none).
    virtual QByteArray GetPropertiesDialog() const { return {}; }

    // ---- the active object: at most one in the program ----
    static TMvTextObject* ActiveObject();
    bool IsActive() const { return ActiveObject() == this; }
    // Why an active object is left (Deactivate, ChildExit).
    enum ExitReason : int { erForward = 0, erBackward = 1, erElsewhere = 2, erModeChange = 3 };
    // Makes the object the active one (not in preview): the one active before is left for
    // elsewhere, and the object refreshes its text.
    virtual void Activate(TMvSelection* selection);
    // Leaves the object: the parent decides which object follows (ChildExit); when it did not
    // handle the exit the object refreshes its text. Fields may refuse with an error.
    virtual void Deactivate(int reason, TMvTextObject*& next);
    // A child is left: answers whether the exit was handled; may change `next`.
    virtual bool ChildExit(int reason, TMvTextObject& child, TMvTextObject*& next) { return false; }

    // Sets the base points (PartCount + 1 positions in order) of an object not yet placed.
    void PlaceBasePoints(const std::vector<TMvPosition>& points);
    // A new object of the same class with the same properties, not placed.
    std::unique_ptr<TMvTextObject> CloneUnplaced() const;
    // Copies what a clone must share beyond the published values (a list's lines ...).
    virtual void AssignContents(const TMvTextObject& source) {}

    // Brackets the object's own refresh (DoUpdateContent): the document's object-update and
    // update locks, the updating state and the busy count. Skipped while the document loads
    // or the object is not placed.
    void UpdateContent();
    // Replaces the text of a part; an empty text leaves one object placeholder.
    void SetPartText(int part, const QString& text);
    QString GetPartText(int part) const;
    // A new part after part n holding the content document's main text (one placeholder
    // without one).
    void AddPart(int n, const TMvTextStorage* content = nullptr);
    // Deletes the text of a part and its closing base point; the only part cannot go.
    void DeletePart(int part);
    // The text of a part as a new document.
    std::unique_ptr<TMvTextStorage> CopyPart(int part) const;

    // Containers sort before their contents, others by BeginPos.
    int Compare(const TMvArrayItem& other) const override;
    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;
    TMvStreamable* AfterRead() override;

protected:
    // Placing a new object at a position: one placeholder per part, owned by the object, with
    // a base point before each and the last after them. Called by the document's
    // InsertObjectAt inside its brackets.
    virtual void InsertAt(const TMvPosition& position);
    // Placing a new object around [start, end) of the text. Called by the document's
    // InsertObjectAround.
    virtual void InsertAround(const TMvPosition& start, const TMvPosition& end);
    // The object refreshes its text from its own data; nothing by default.
    virtual void DoUpdateContent() {}
    // A new first part, holding one placeholder, before the present part 0.
    void AddFirstPart();

private:
    friend class TMvTextStorage;
    friend class TMvObjectBusy;
    void SetDocument(TMvTextStorage* document) { FDocument = document; }
    void SetState(quint16 flag, bool on);
    void CreateBasePoints(int partCount);
    void WatchBasePoint(TMvBookmark& point);
    void CheckPart(int part) const;
    void ReadBasePoints(TMvReader& reader);
    void WriteBasePoints(TMvWriter& writer) const;

    std::vector<std::unique_ptr<TMvBookmark>> FBasePoints;
    TMvTextObject* FParent = nullptr;
    TMvTextStorage* FDocument = nullptr;
    quint16 FState = 0;
    int FBusy = 0;
    // Its place in the document's list of objects to look at again after a change, or -1: the
    // place makes noting an object that is already listed a constant-time check.
    int FMovedSlot = -1;
    QString FComment;
    bool FDirectInput = true;
    bool FAllowEdit = true;
    TMvPropValue FAdditionalInfo;
    bool FControlDeletion = false;
};

// Raises an object's busy count and a state flag for a scope; when the count returns to 0 the
// document looks again whether the object still holds text.
class TMvObjectBusy {
public:
    TMvObjectBusy(TMvTextObject& object, quint16 state);
    ~TMvObjectBusy();
    TMvObjectBusy(const TMvObjectBusy&) = delete;
    TMvObjectBusy& operator=(const TMvObjectBusy&) = delete;

private:
    TMvTextObject& FObject;
    quint16 FState;
    bool FHadState;
};

// The document's objects: sorted and owning. Each streamed entry is preceded by the paragraph
// index and offset of the object's end position.
class TMvObjectList : public TMvTypedArray<TMvTextObject> {
    TMV_CLASS(TMvObjectList)
public:
    explicit TMvObjectList(TMvTextStorage& document)
        : TMvTypedArray(Sorted | Owning), FDocument(document) {}
    TMvTextStorage& Document() const { return FDocument; }
    // The end position of the entry being read.
    const TMvPosition& ReadingEnd() const { return FReadingEnd; }

    void WriteItem(TMvWriter& writer, const TMvArrayItem& item) const override;
    std::unique_ptr<TMvArrayItem> ReadItem(TMvReader& reader) override;
    void ReadItems(TMvReader& reader) override;
    // A field joining the list gets its document-unique number.
    void InsertAt(int index, TMvArrayItem* item) override;

private:
    TMvTextStorage& FDocument;
    TMvPosition FReadingEnd;
};

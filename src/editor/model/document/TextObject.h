#pragma once

#include <memory>
#include <vector>

#include "editor/model/containers/ObjectsArray.h"
#include "editor/model/document/Position.h"

class TMvTextStorage;
class TMvObjectList;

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

    TMvTextObject* Parent() const { return FParent; }
    void SetParent(TMvTextObject* parent) { FParent = parent; }
    // This object or one of its ancestors is `other`.
    bool IsWithin(const TMvTextObject* other) const;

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

    virtual int InitialPartCount() const { return 1; }
    virtual bool IsInputClass() const { return false; }
    virtual bool IsAtomic() const { return IsInputClass(); }
    virtual bool AcceptsChild(const TMvTextObject& child) const { return !IsAtomic(); }
    virtual void ChildAdded(TMvTextObject& child) {}
    virtual void ChildRemoved(TMvTextObject& child) {}

    // Sets the base points (PartCount + 1 positions in order) of an object not yet placed.
    void PlaceBasePoints(const std::vector<TMvPosition>& points);

    // Containers sort before their contents, others by BeginPos.
    int Compare(const TMvArrayItem& other) const override;
    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;
    TMvStreamable* AfterRead() override;

private:
    friend class TMvTextStorage;
    void SetDocument(TMvTextStorage* document) { FDocument = document; }
    void CreateBasePoints(int partCount);
    void ReadBasePoints(TMvReader& reader);
    void WriteBasePoints(TMvWriter& writer) const;

    std::vector<std::unique_ptr<TMvBookmark>> FBasePoints;
    TMvTextObject* FParent = nullptr;
    TMvTextStorage* FDocument = nullptr;
    quint16 FState = 0;
    QString FComment;
    bool FDirectInput = true;
    bool FAllowEdit = true;
    TMvPropValue FAdditionalInfo;
    bool FControlDeletion = false;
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

private:
    TMvTextStorage& FDocument;
    TMvPosition FReadingEnd;
};

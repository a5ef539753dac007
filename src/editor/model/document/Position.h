#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class TMvParagraph;

// A place in a document: a paragraph (or none) and an offset 0 ... the paragraph's length.
class TMvPosition {
public:
    TMvPosition() = default;
    TMvPosition(TMvParagraph* paragraph, int offset) : FParagraph(paragraph), FOffset(offset) {}
    TMvPosition(const TMvPosition& other) : FParagraph(other.FParagraph), FOffset(other.FOffset) {}
    TMvPosition& operator=(const TMvPosition& other);
    virtual ~TMvPosition() = default;

    TMvParagraph* Paragraph() const { return FParagraph; }
    int Offset() const { return FOffset; }
    bool IsPlaced() const { return FParagraph != nullptr; }

    // Does nothing when both are unchanged; otherwise stores them and fires the change event.
    void SetPosition(TMvParagraph* paragraph, int offset, bool atLineEnd = false);
    void Unplace() { SetPosition(nullptr, 0); }
    // By paragraph index, then offset; an unplaced position comes first.
    int Compare(const TMvPosition& other) const;

    std::function<void(TMvPosition&)> OnChange;

protected:
    virtual void Store(TMvParagraph* paragraph, int offset, bool atLineEnd);
    void FireChange() {
        if (OnChange) {
            OnChange(*this);
        }
    }

    TMvParagraph* FParagraph = nullptr;
    int FOffset = 0;

private:
    friend class TMvParagraph;
};

// A position that its paragraph moves when text is inserted or deleted. With stay-before
// gravity it stays where it is when text is inserted at its offset.
class TMvBookmark : public TMvPosition {
public:
    explicit TMvBookmark(bool stayBefore = false) : FStayBefore(stayBefore) {}
    TMvBookmark(const TMvBookmark&) = delete;
    TMvBookmark& operator=(const TMvBookmark&) = delete;
    ~TMvBookmark() override;

    bool StayBefore() const { return FStayBefore; }
    void SetStayBefore(bool value) { FStayBefore = value; }

protected:
    void Store(TMvParagraph* paragraph, int offset, bool atLineEnd) override;

private:
    friend class TMvParagraph;
    // The paragraph is going away: forget it without touching its list.
    void Detach() { FParagraph = nullptr, FOffset = 0; }
    // Moved by the paragraph; the change event fires when all have moved.
    void Shift(TMvParagraph* paragraph, int offset);

    bool FStayBefore;
};

// A bookmark that an editor moves: line-end flag, desired x of vertical moves, flags.
class TMvEditorPosition : public TMvBookmark {
public:
    bool AtLineEnd() const { return FAtLineEnd; }
    int DesiredX() const { return FDesiredX; }
    void SetDesiredX(int x) { FDesiredX = x; }
    quint8 Flags() const { return FFlags; }
    void SetFlags(quint8 flags) { FFlags = flags; }

protected:
    void Store(TMvParagraph* paragraph, int offset, bool atLineEnd) override;

private:
    bool FAtLineEnd = false;
    int FDesiredX = -1;
    quint8 FFlags = 0;
};

// Two ends: the anchor and the active end.
class TMvSelection {
public:
    TMvSelection();
    virtual ~TMvSelection() = default;
    TMvSelection(const TMvSelection&) = delete;
    TMvSelection& operator=(const TMvSelection&) = delete;

    TMvPosition& Anchor() { return *FAnchor; }
    TMvPosition& Active() { return *FActive; }
    const TMvPosition& Anchor() const { return *FAnchor; }
    const TMvPosition& Active() const { return *FActive; }
    const TMvPosition& Start() const;
    const TMvPosition& End() const;
    bool IsEmpty() const;
    void Set(TMvParagraph* anchor, int anchorOffset, TMvParagraph* active, int activeOffset);

    bool WithObjects = true;
    std::function<void(TMvSelection&)> OnChange;

protected:
    TMvSelection(std::unique_ptr<TMvPosition> anchor, std::unique_ptr<TMvPosition> active);

private:
    void Watch();

    std::unique_ptr<TMvPosition> FAnchor;
    std::unique_ptr<TMvPosition> FActive;
};

// A selection whose ends are bookmarks: it grows when text is inserted at its end and not
// when text is inserted at its start.
class TMvPersistentSelection : public TMvSelection {
public:
    TMvPersistentSelection();
};

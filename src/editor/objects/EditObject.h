#pragma once

#include "editor/objects/InputObject.h"

// A text field: an empty one is edited as five non-breaking spaces, and typed or pasted text
// is cut to `MaxLength` characters (0: no limit).
class TMvEditObject : public TMvInputObject {
    TMV_CLASS(TMvEditObject)
public:
    TMvEditObject();
    TMvEditObject(TMvReader& reader, TMvStreamable* owner);

    QString GetEditText() const override;
    // The active field takes the edited text (through the ANSI code page) as its value; with
    // `propagate` the linked fields follow at once, else when the field is left.
    void CommitEdit(bool propagate) override;
    void FilterTypedText(const TMvPosition& position, QString& text) override;
    void FilterPastedSelection(const TMvPosition& position, TMvSelection& selection) override;
    int GetHitFlags(const TMvPosition& position) const override { return hfStylesText | hfMouse; }
    QByteArray GetPropertiesDialog() const override { return "TEditProperties"; }
    // The arrow cursor while the field is not active (the I-beam otherwise).
    virtual bool ArrowCursorAt(const TMvPosition& position) const { return !IsActive(); }

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v) { FMaxLength = v; }
    bool IsDirectory() const { return FIsDirectory; }
    void SetIsDirectory(bool v) { FIsDirectory = v; }

    const TMvPropertyList& Properties() const override;

protected:
    void InsertAt(const TMvPosition& position) override;
    // The characters of typed text that still fit under MaxLength.
    void CutToMaxLength(QString& text) const;

private:
    int FMaxLength = 0;
    bool FIsDirectory = false;
};

// A field with a drop button (`IsDirectory`) at the first character of its suffix part: while
// the field is active the button is a square as wide as the line is high, otherwise it has no
// width. A suffix's own first character stays readable after the button. A click on the button
// opens the field's pop-up window.
class TMvButtoniseObject : public TMvEditObject {
    TMV_CLASS(TMvButtoniseObject)
public:
    TMvButtoniseObject() = default;
    TMvButtoniseObject(TMvReader& reader, TMvStreamable* owner) : TMvEditObject(reader, owner) {}

    // Is the position the button's character?
    bool IsButtonAt(const TMvPosition& position) const;
    int GetHitFlags(const TMvPosition& position) const override;
    bool ArrowCursorAt(const TMvPosition& position) const override;
    // The button's character: the button's width while active, plus the width of a suffix
    // character it stands on.
    void MeasureCharAt(IMvFontDevice& device, const TMvPosition& position,
                       TMvCharMeasure& measure) override;
    // The button: a square filled with the window colour, inset by a tenth of its height the
    // button face, and a downward triangle in the window-text colour; then the suffix
    // character it stands on.
    void DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline, int lineHeight,
                    int width, const TMvRect& rect) override;
    // A mouse press at the position: on the button of the active field in an editor that may
    // change the text, the value part is selected and the answer is true (the editor opens the
    // pop-up window, 200 pixels wide, under the field).
    bool MouseDownAt(const TMvPosition& position, bool readOnly, TMvSelection& selection) const;
    // The class of the pop-up window (empty: none).
    virtual QByteArray PopupWindowClass() const { return {}; }
    static constexpr int PopupWidth = 200;
};

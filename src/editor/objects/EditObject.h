#pragma once

#include <QPointF>
#include <QRectF>
#include <array>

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

// Where a drop button is drawn, in the coordinates of the line it stands on.
struct TMvDropButtonShape {
    QRectF square;                   // filled with the window colour
    QRectF face;                     // inset by a tenth of the height, the button-face colour
    std::array<QPointF, 3> arrow{};  // a downward triangle in the window-text colour
};

// A field with a drop button (`IsDirectory`) in place of the first character of its suffix
// part: while the field is active the button is as wide as the line is high, otherwise it has
// no width. A click on it opens the field's pop-up window.
class TMvButtoniseObject : public TMvEditObject {
    TMV_CLASS(TMvButtoniseObject)
public:
    TMvButtoniseObject() = default;
    TMvButtoniseObject(TMvReader& reader, TMvStreamable* owner) : TMvEditObject(reader, owner) {}

    // Is the position the button's character?
    bool IsButtonAt(const TMvPosition& position) const;
    int GetHitFlags(const TMvPosition& position) const override;
    bool ArrowCursorAt(const TMvPosition& position) const override;
    // The width the button's character takes on a line of that height.
    double ButtonWidth(double lineHeight) const;
    // The button's square with its left edge at x on a line starting at top.
    static TMvDropButtonShape ButtonShape(double x, double top, double lineHeight);
    // A mouse press at the position: on the button of the active field in an editor that may
    // change the text, the value part is selected and the answer is true (the editor opens the
    // pop-up window, 200 pixels wide, under the field).
    bool MouseDownAt(const TMvPosition& position, bool readOnly, TMvSelection& selection) const;
    // The class of the pop-up window (empty: none).
    virtual QByteArray PopupWindowClass() const { return {}; }
    static constexpr int PopupWidth = 200;
};

#pragma once

#include <QtGlobal>

class TMvParagraph;

// A view of a document registered with it: the editor on screen, a printer or a preview.
// Its slot number is the bit that layout records keep for "drawn up to date in this view".
class IMvTextView {
public:
    enum Options : int { voScreen = 1 };

    virtual ~IMvTextView() = default;
    // Set by the document when the view is registered (-1 while it is not).
    int Slot() const { return FSlot; }
    void SetSlot(int slot) { FSlot = slot; }
    // voScreen: drawn through an off-screen buffer, table gridlines shown.
    virtual int ViewOptions() const = 0;
    // The background where the document asks for no colour (RGB 0x00BBGGRR).
    virtual qint32 BackgroundColor() const { return 0x00FFFFFF; }
    // Is the character (a table's cell) at offset of the paragraph selected?
    virtual bool IsSelected(const TMvParagraph& paragraph, int offset) const { return false; }
    // The document's layout changed: the view repaints what is not drawn up to date.
    virtual void LayoutChanged() {}

private:
    int FSlot = -1;
};

// Whoever lays the document out: the document asks it to follow pending changes.
class IMvFormatter {
public:
    virtual ~IMvFormatter() = default;
    virtual void Reformat() = 0;
};

#pragma once

#include "editor/model/containers/PartedArray.h"
#include "editor/model/styles/StyleList.h"

// The character styles of a paragraph's characters, as runs. Runs count as uses of their
// style, so an unnamed style vanishes when its last character goes. Streamed items are the
// styles' indices in the list.
class TMvStyleArray : public TMvPartedArray {
    TMV_CLASS(TMvStyleArray)
public:
    explicit TMvStyleArray(TMvCustomStyleList& styles) : FStyles(styles) {}
    ~TMvStyleArray() override { Clear(); }

    TMvCharStyle* StyleAt(int i) const { return static_cast<TMvCharStyle*>(ItemAt(i)); }

protected:
    void RefChanged(TMvArrayItem* item, int delta) override;
    void WriteItem(TMvWriter& writer, TMvArrayItem* item) const override;
    TMvArrayItem* ReadItem(TMvReader& reader) override;

private:
    TMvCustomStyleList& FStyles;
};

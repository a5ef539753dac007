/*
 * Keeps style use counts in step with the runs and streams a run's style as its index in the list,
 * -1 standing for none.
 */
#include "editor/model/styles/StyleArray.h"

void TMvStyleArray::RefChanged(TMvArrayItem* item, int delta) {
    if (item) {
        static_cast<TMvCustomStyle*>(item)->ChangeUseCount(delta);
    }
}

void TMvStyleArray::WriteItem(TMvWriter& writer, TMvArrayItem* item) const {
    writer.WriteInteger(item ? item->Index() : -1);
}

TMvArrayItem* TMvStyleArray::ReadItem(TMvReader& reader) {
    const int index = reader.ReadInteger();
    if (index < 0 || index >= FStyles.Count()) {
        TMvReader::InvalidValue();
    }
    // The list can hold other style classes, so the type is checked too.
    auto* style = dynamic_cast<TMvCharStyle*>(FStyles.Items(index));
    if (!style) {
        TMvReader::InvalidValue();
    }
    return style;
}

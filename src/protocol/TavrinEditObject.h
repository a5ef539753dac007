#pragma once

#include "editor/objects/EditObject.h"

// The program's own text field: an edit field whose properties dialog binds it to a session
// datum by picking the datum's label from the link table. The presiding judge's and the
// secretary's fields of a protocol template are of this class.
class TTavrinEditObject : public TMvEditObject {
    TMV_CLASS(TTavrinEditObject)
public:
    TTavrinEditObject() = default;
    TTavrinEditObject(TMvReader& reader, TMvStreamable* owner) : TMvEditObject(reader, owner) {}

    QByteArray GetPropertiesDialog() const override { return "TTavrinEditProperties"; }
};

namespace protocolclasses {
// Files the kit's field and region classes and the program's field class in the class
// registry (once), so that templates holding them are read back with them.
void RegisterClasses();
}  // namespace protocolclasses

#pragma once

#include <QByteArray>

#include "editor/model/streaming/Streamable.h"

class TMvTextObject;

// The property writer of embedded objects in RTF: the kit's writer, leaving out the object's
// base points ("BasePoints"), since the reader places the object where its text is.
class TMvObjectWriter : public TMvWriter {
public:
    // Every stored published property (sub-objects under "Name."), then the defined ones.
    void WriteObjectProperties(const TMvStreamable& object);
};

namespace mvrtfobject {

// An object's property block: its properties and the end-of-list marker, no class name.
QByteArray PropertyBytes(const TMvTextObject& object);

}  // namespace mvrtfobject

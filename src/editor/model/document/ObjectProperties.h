#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "editor/model/document/TextStorage.h"

// A properties dialog of an embedded object, as the document sees it: it shows an object's
// properties, lets the user change them, and copies them back.
class TMvPropertiesDialog {
public:
    virtual ~TMvPropertiesDialog() = default;
    // Shows the object's current properties; OK is refused in a read-only editor.
    virtual void LoadFrom(const TMvTextObject& object, bool readOnly) = 0;
    // Runs the dialog modally: true when the user confirmed.
    virtual bool Execute() = 0;
    // Copies the properties into the object; false (and nothing copied) when the object is not
    // of the dialog's class.
    virtual bool StoreTo(TMvTextObject& object) = 0;
};

namespace mvobjectprops {

// The dialogs by the names the objects give (GetPropertiesDialog); a Widgets library files
// its dialogs here.
using Factory = std::function<std::unique_ptr<TMvPropertiesDialog>()>;
void RegisterDialog(const QByteArray& name, Factory factory);
const Factory* FindDialog(const QByteArray& name);

// Edits a placed object's properties through its dialog: false when it has none or the user
// did not confirm; otherwise the dialog's values are copied in, the object refreshes its text
// and the template counts as modified.
bool EditProperties(TMvTextObject& object, bool readOnly = false);

// Edits a new object's properties and, once confirmed, places it at the selection: an empty
// selection gets the object between two spaces at its place (the first paragraph of a cell
// when it stands on a table), a selection is wrapped. Returns the placed object, or none when
// the object has no dialog or the user did not confirm.
TMvTextObject* InsertWithProperties(std::unique_ptr<TMvTextObject> object, TMvTextStorage& document,
                                    TMvSelection& selection);

}  // namespace mvobjectprops

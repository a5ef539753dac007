/*
 * Finds the dialog registered under an object's dialog name, shows it, and copies the confirmed
 * values into the object. Editing loads, runs and stores once. Inserting stores twice: first into
 * the loose object, which is then placed, and then through Store into the placed one, which also
 * refreshes its content. The dialog holds the confirmed values, so it has to stay alive across
 * both.
 */
#include "editor/model/document/ObjectProperties.h"

#include <vector>

#include "editor/model/document/Brackets.h"

namespace mvobjectprops {

namespace {

// Built on first use, so a dialog can be registered even while other static objects are being
// constructed.
std::vector<std::pair<QByteArray, Factory>>& Dialogs() {
    static std::vector<std::pair<QByteArray, Factory>> dialogs;
    return dialogs;
}

std::unique_ptr<TMvPropertiesDialog> DialogFor(const TMvTextObject& object) {
    const Factory* factory = FindDialog(object.GetPropertiesDialog());
    return factory ? (*factory)() : nullptr;
}

// Copies the dialog's values in under the object-update lock: the text the object makes of
// them is no edit of the user's.
bool Store(TMvPropertiesDialog& dialog, TMvTextObject& object, TMvTextStorage& document) {
    bool stored = false;
    {
        TMvObjectUpdateBracket lock(document);
        stored = dialog.StoreTo(object);
        // Runs inside the lock, and even when StoreTo copied nothing.
        object.UpdateContent();
    }
    if (stored) {
        document.RaiseTemplateModified();
    }
    return stored;
}

}  // namespace

void RegisterDialog(const QByteArray& name, Factory factory) {
    // A name registered twice keeps the later factory. Both steps may move entries, so a pointer
    // from FindDialog must not be held across a registration.
    std::erase_if(Dialogs(), [&](const auto& entry) { return entry.first == name; });
    Dialogs().emplace_back(name, std::move(factory));
}

const Factory* FindDialog(const QByteArray& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const auto& [known, factory] : Dialogs()) {
        if (known == name) {
            return &factory;
        }
    }
    return nullptr;
}

bool EditProperties(TMvTextObject& object, bool readOnly) {
    TMvTextStorage* document = object.Document();
    std::unique_ptr<TMvPropertiesDialog> dialog = DialogFor(object);
    if (!dialog || !document) {
        return false;
    }
    dialog->LoadFrom(object, readOnly);
    if (!dialog->Execute()) {
        return false;
    }
    return Store(*dialog, object, *document);
}

TMvTextObject* InsertWithProperties(std::unique_ptr<TMvTextObject> object, TMvTextStorage& document,
                                    TMvSelection& selection) {
    std::unique_ptr<TMvPropertiesDialog> dialog = DialogFor(*object);
    if (!dialog || !selection.Start().IsPlaced()) {
        return nullptr;
    }
    // Comes before LoadFrom, so that the dialog shows the object as prepared for this selection.
    object->PrepareInsertion(selection);
    dialog->LoadFrom(*object, false);
    if (!dialog->Execute()) {
        return nullptr;
    }
    // The values go in before the object is placed too, so that it is placed with the parts
    // they ask for (a region's prefix and suffix).
    dialog->StoreTo(*object);
    TMvTextObject* placed = nullptr;
    {
        TMvUpdateBracket update(document);
        TMvPosition at = selection.Start();
        if (auto* table = dynamic_cast<TMvTableParagraph*>(at.Paragraph())) {
            const TMvTableCell* cell = table->CellAtOffset(at.Offset());
            if (!cell) {
                return nullptr;
            }
            at = TMvPosition(cell->First(), 0);
        }
        // A position moved into a cell no longer shares the selection's paragraph, so even a
        // non-empty selection takes the insertion branch there.
        if (selection.IsEmpty() || at.Paragraph() != selection.Start().Paragraph()) {
            TMvBookmark place(true);
            place.SetPosition(at.Paragraph(), at.Offset());
            document.InsertText(place, QStringLiteral(" "));
            TMvBookmark after(false);
            after.SetPosition(place.Paragraph(), place.Offset() + 1);
            document.InsertText(after, QStringLiteral(" "));
            // If place is at offset 5, the spaces go in at 5 and 6, and the object at 6, between
            // them.
            placed = document.InsertObjectAt(std::move(object),
                                             TMvPosition(place.Paragraph(), place.Offset() + 1));
        } else {
            const TMvPosition start = selection.Start();
            const TMvPosition end = selection.End();
            placed = document.InsertObjectAround(std::move(object), start, end);
        }
    }
    Store(*dialog, *placed, document);
    return placed;
}

}  // namespace mvobjectprops

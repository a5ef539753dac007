#pragma once

#include <functional>

#include "editor/model/styles/Style.h"

// A sorted, owning list of styles. It holds each distinct formatting once: adding an unnamed
// style whose formatting is already there returns the style that is there.
class TMvCustomStyleList : public TMvTypedArray<TMvCustomStyle> {
    TMV_CLASS(TMvCustomStyleList)
public:
    TMvCustomStyleList();

    // Takes the style over: returns it, or the list's equal style (the offered one is then
    // freed). A style of another list is matched by name or copied. A style whose name is
    // taken by a different formatting raises "!!!!".
    TMvCustomStyle* Add(std::unique_ptr<TMvCustomStyle> style);
    // The same for a style the caller keeps: a copy is inserted when none is equal.
    TMvCustomStyle* Add(const TMvCustomStyle& style);
    template <class T>
    T* AddAs(std::unique_ptr<T> style) {
        return static_cast<T*>(Add(std::unique_ptr<TMvCustomStyle>(std::move(style))));
    }

    // The first style with exactly this display name; none for an empty name.
    TMvCustomStyle* FindByName(const QString& name) const;
    // The list's style with the same formatting (SameAs), if any.
    TMvCustomStyle* FindEqual(const TMvCustomStyle& style) const;
    // Frees an unnamed style that nothing uses.
    void DeleteIfUnused(TMvCustomStyle* style);

    void Resort(int index) override;
    void ReadItems(TMvReader& reader) override;
    void InsertAt(int index, TMvArrayItem* item) override;
    void RemoveAt(int index, bool free) override;

    // Grows with every change of the list: a style added, removed, moved or changed (a listed
    // style announces its changes by moving to its sorted place). What a caller found in the
    // list holds, and every style it found is alive, while the revision stays the same.
    quint64 Revision() const { return FRevision; }

    // A style of this list changed (after it settled in its place).
    virtual void StyleChanged(TMvCustomStyle& style) {}

private:
    TMvCustomStyle* InsertCopy(const TMvCustomStyle& style);
    void ReapplyChildren(const TMvCustomStyle& parent, int depth);

    quint64 FRevision = 0;
};

// The document's style list: it reports changes of named styles in use, which change the
// formatting of the whole text.
class TMvStyleList : public TMvCustomStyleList {
    TMV_CLASS(TMvStyleList)
public:
    std::function<void(TMvCustomStyle&)> OnNamedStyleChanged;

    void StyleChanged(TMvCustomStyle& style) override;
};

namespace mvstyles {
// Files the style classes in the class registry (once).
void RegisterClasses();
}  // namespace mvstyles

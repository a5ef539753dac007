/*
 * Merges offered styles into a sorted list and keeps the links between its styles consistent. Both
 * forms of Add search by formatting and by name before anything goes in, and a style its caller
 * keeps is inserted as a copy whose parent is looked up here. InsertAt, RemoveAt and Resort raise
 * FRevision before they touch the array. A removal detaches children and followers, a re-sort
 * passes attributes down to descendants, and loading resolves parent and next-style indices after
 * the items have been read.
 */
#include "editor/model/styles/StyleList.h"

TMvCustomStyleList::TMvCustomStyleList() : TMvTypedArray(Sorted | Owning) {}

TMvCustomStyle* TMvCustomStyleList::FindByName(const QString& name) const {
    // Unnamed styles share the empty name, so matching on it would pick an arbitrary one. Add also
    // relies on the null: a new unnamed style must not count as a name clash.
    if (name.isEmpty()) {
        return nullptr;
    }
    return FindItem([&](const TMvCustomStyle* style) { return style->StyleName() == name; });
}

TMvCustomStyle* TMvCustomStyleList::FindEqual(const TMvCustomStyle& style) const {
    auto [found, i] = SearchPlace(style);
    // Comparing as 0 only narrows the search; SameAs decides. The style itself is skipped, so a
    // listed style can be checked for a duplicate.
    for (; found && i < Count() && Items(i)->Compare(style) == 0; ++i) {
        if (Items(i) != &style && Items(i)->SameAs(style)) {
            return Items(i);
        }
    }
    return nullptr;
}

TMvCustomStyle* TMvCustomStyleList::InsertCopy(const TMvCustomStyle& style) {
    std::unique_ptr<TMvCustomStyle> copy = style.CreateEmpty();
    copy->AssignAll(style);
    copy->SetStyleName(style.StyleName());
    if (TMvCustomStyle* base = style.BasedOn()) {
        // The parent of a style from another list is this list's style of the same name.
        TMvCustomStyle* own = base->List() == this ? base : FindByName(base->StyleName());
        // An unnamed parent from elsewhere is not found, and then no link is set here: a pointer
        // to a style outside this list could outlive it.
        if (own) {
            copy->SetBasedOn(own);
        }
    }
    return Adopt(std::move(copy));
}

TMvCustomStyle* TMvCustomStyleList::Add(std::unique_ptr<TMvCustomStyle> style) {
    if (style->List()) {
        // Not the caller's to give: treat it as a style the caller keeps.
        return Add(*style.release());
    }
    // An unnamed style merges into an equal named one. A differing name does not merge, so "A" and
    // "B" can both exist with the same formatting.
    if (TMvCustomStyle* found = FindEqual(*style);
        found && (style->StyleName().isEmpty() || style->StyleName() == found->StyleName())) {
        return found;  // the offered style is freed
    }
    if (FindByName(style->StyleName())) {
        throw EError(QStringLiteral("!!!!"));
    }
    return Adopt(std::move(style));
}

TMvCustomStyle* TMvCustomStyleList::Add(const TMvCustomStyle& style) {
    if (style.List() == this) {
        return const_cast<TMvCustomStyle*>(&style);
    }
    // From another list the name wins even if the formatting differs: this list's style is
    // returned and no exception is raised. Equal formatting stands in for an unnamed style alone.
    if (style.List()) {
        if (TMvCustomStyle* named = FindByName(style.StyleName())) {
            return named;
        }
        if (TMvCustomStyle* found = FindEqual(style); found && style.StyleName().isEmpty()) {
            return found;
        }
        return InsertCopy(style);
    }
    if (TMvCustomStyle* found = FindEqual(style);
        found && (style.StyleName().isEmpty() || style.StyleName() == found->StyleName())) {
        return found;
    }
    if (FindByName(style.StyleName())) {
        throw EError(QStringLiteral("!!!!"));
    }
    return InsertCopy(style);
}

void TMvCustomStyleList::DeleteIfUnused(TMvCustomStyle* style) {
    if (style->List() != this || !style->StyleName().isEmpty() || style->UseCount() > 0) {
        return;
    }
    // A style that others are based on is still in use as their parent.
    if (!FindItem([&](const TMvCustomStyle* other) { return other->BasedOn() == style; })) {
        Delete(style->Index());
    }
}

void TMvCustomStyleList::InsertAt(int index, TMvArrayItem* item) {
    ++FRevision;
    TMvTypedArray::InsertAt(index, item);
}

void TMvCustomStyleList::RemoveAt(int index, bool free) {
    ++FRevision;
    // Fetched before the removal, which may free the style; afterwards the pointer serves as an
    // address to compare and is not dereferenced.
    TMvCustomStyle* style = Items(index);
    TMvTypedArray::RemoveAt(index, free);
    // No style keeps a parent or a next style that left the list.
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->BasedOn() == style) {
            Items(i)->LinkBasedOn(nullptr);
            Items(i)->ApplyBasedOn();
        }
        if (auto* paragraph = dynamic_cast<TMvParagraphStyle*>(Items(i));
            paragraph && paragraph->NextStyle() == style) {
            paragraph->SetNextStyle(nullptr);
        }
    }
}

void TMvCustomStyleList::ReapplyChildren(const TMvCustomStyle& parent, int depth) {
    if (depth > Count()) {
        return;  // BasedOn never forms a cycle; this only bounds the walk
    }
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->BasedOn() == &parent) {
            // The child is brought up to date before its own children, so with C based on B and B
            // on A, a change in A reaches C through B.
            Items(i)->ApplyBasedOn();
            ReapplyChildren(*Items(i), depth + 1);
        }
    }
}

void TMvCustomStyleList::Resort(int index) {
    ++FRevision;
    // After the move the index may belong to another style, so the pointer is taken first.
    TMvCustomStyle* style = Items(index);
    TMvTypedArray::Resort(index);
    ReapplyChildren(*style, 0);
}

void TMvCustomStyleList::ReadItems(TMvReader& reader) {
    TMvTypedArray::ReadItems(reader);
    ++FRevision;  // the styles read take their parents' attributes below
    // BasedOn was read as an index; it names a style of the whole list. Links first, then
    // parents pass their attributes on before their children, without moving anything.
    for (int i = 0; i < Count(); ++i) {
        TMvCustomStyle* style = Items(i);
        const int base = style->PendingBasedOn();
        style->ClearPendingBasedOn();
        if (base == -1) {
            continue;
        }
        // With three styles, 0 to 2 are accepted; 3 or -2 is an invalid value, while -1 meant no
        // parent.
        if (base < 0 || base >= Count()) {
            TMvReader::InvalidValue();
        }
        try {
            style->LinkBasedOn(Items(base));
        } catch (const EParentTypeIsDiffer&) {
            TMvReader::InvalidValue();
        }
    }
    for (int i = 0; i < Count(); ++i) {
        auto* paragraph = dynamic_cast<TMvParagraphStyle*>(Items(i));
        if (!paragraph || paragraph->PendingNextStyle() == -1) {
            continue;
        }
        const int next = paragraph->PendingNextStyle();
        paragraph->ClearPendingNextStyle();
        // An index out of range and a style that is not a paragraph style both end as null and are
        // rejected together.
        auto* nextStyle =
            next >= 0 && next < Count() ? dynamic_cast<TMvParagraphStyle*>(Items(next)) : nullptr;
        if (!nextStyle) {
            TMvReader::InvalidValue();
        }
        paragraph->SetNextStyle(nextStyle);
    }
    // Marks are kept by Index(), which holds because nothing moves here. If style 0 is based on 2
    // and 2 on 1, apply(0) settles 1, then 2, then 0, and the later turns for 1 and 2 return at
    // once.
    std::vector<bool> applied(static_cast<size_t>(Count()), false);
    std::function<void(TMvCustomStyle*)> apply = [&](TMvCustomStyle* style) {
        if (applied[static_cast<size_t>(style->Index())]) {
            return;
        }
        if (style->BasedOn()) {
            apply(style->BasedOn());
        }
        style->ApplyBasedOn();
        applied[static_cast<size_t>(style->Index())] = true;
    };
    for (int i = 0; i < Count(); ++i) {
        apply(Items(i));
    }
}

void TMvStyleList::StyleChanged(TMvCustomStyle& style) {
    // The handler is tested too, since calling an empty std::function throws.
    if (!style.StyleName().isEmpty() && style.UseCount() > 0 && OnNamedStyleChanged) {
        OnNamedStyleChanged(style);
    }
}

namespace mvstyles {

void RegisterClasses() {
    // The initialiser of a local static runs on the first call, so later calls register nothing
    // again.
    static const bool registered = [] {
        TMvClassRegistry& registry = TMvClassRegistry::Instance();
        registry.Register<TMvCharStyle>();
        registry.Register<TMvParagraphStyle>();
        return true;
    }();
    (void)registered;
}

}  // namespace mvstyles

/*
 * Keeps one record for the whole process: the focused document, its kind and the living links.
 * Links enter and leave the list in their constructor and destructor; SetActiveTextStorage changes
 * the record and then has Tell call them.
 */
#include "editor/control/ActiveText.h"

#include <algorithm>
#include <vector>

namespace {

struct ActiveState {
    TMvTextStorage* document = nullptr;
    quint32 kind = 0;
    std::vector<TMvActiveTextLink*> links;
};

// Built on first use, so that links made during static initialization find it ready.
ActiveState& State() {
    static ActiveState state;
    return state;
}

void Tell(TMvTextStorage& document, quint32 kind, bool gained) {
    // A link told may unregister links: the list is walked as it was.
    const std::vector<TMvActiveTextLink*> links = State().links;
    for (TMvActiveTextLink* link : links) {
        // Read anew for each link, and searched before `link` is dereferenced: an earlier callback
        // may have destroyed it.
        const auto& now = State().links;
        if (std::find(now.begin(), now.end(), link) != now.end() && (link->Filter() & kind) &&
            link->OnChange) {
            link->OnChange(document, gained);
        }
    }
}

}  // namespace

TMvActiveTextLink::TMvActiveTextLink(quint32 filter) : FFilter(filter) {
    State().links.push_back(this);
}

TMvActiveTextLink::~TMvActiveTextLink() {
    auto& links = State().links;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

namespace mvactive {

TMvTextStorage* ActiveTextStorage() {
    return State().document;
}

void SetActiveTextStorage(TMvTextStorage* document, quint32 kind) {
    ActiveState& state = State();
    if (state.document == document) {
        return;
    }
    TMvTextStorage* old = state.document;
    const quint32 oldKind = state.kind;
    // Set before the calls, so a link told of the loss already sees the new document as active.
    state.document = document;
    state.kind = document ? kind : 0;
    if (old) {
        Tell(*old, oldKind, false);
    }
    if (document) {
        Tell(*document, kind, true);
    }
}

}  // namespace mvactive

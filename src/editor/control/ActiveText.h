#pragma once

#include <QtGlobal>
#include <functional>

class TMvTextStorage;

// Whoever follows the document that has the user's focus (the actions, a ruler, the spelling
// checker) registers a link for as long as it lives. A link is told when a document whose kind
// bit its filter holds loses the focus and when one gains it.
class TMvActiveTextLink {
public:
    static constexpr quint32 AllKinds = 0xFFFFFFFFu;

    explicit TMvActiveTextLink(quint32 filter = AllKinds);
    ~TMvActiveTextLink();
    TMvActiveTextLink(const TMvActiveTextLink&) = delete;
    TMvActiveTextLink& operator=(const TMvActiveTextLink&) = delete;

    quint32 Filter() const { return FFilter; }
    // (document, gained): false for the document that lost the focus, true for the new one.
    std::function<void(TMvTextStorage&, bool)> OnChange;

private:
    quint32 FFilter;
};

namespace mvactive {

// The document that has the user's focus (none at first).
TMvTextStorage* ActiveTextStorage();
// The kind bit of a document for the links' filters: an editor's document is kind 1.
inline constexpr quint32 EditorKind = 1;
// Gives the focus to another document (none: to no document): first the links of the old one
// are told it lost it, then those of the new one that it gained it.
void SetActiveTextStorage(TMvTextStorage* document, quint32 kind = EditorKind);

}  // namespace mvactive

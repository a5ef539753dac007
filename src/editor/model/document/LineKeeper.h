#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "editor/model/document/LineFormat.h"

class TMvTextStorage;
class TMvTextParagraph;

// Keeps the layout of a document's paragraphs across a rebuild of its whole text, such as an
// undo snapshot read back: a text paragraph that comes back with the same characters, styles
// and objects takes over the lines and character widths of its former self, so the layout
// breaks only the paragraphs that differ instead of the whole document.
//
// Made before the rebuild, it takes the lines of every laid-out text paragraph; GiveBack, once
// the text stands as it will be laid out, hands them to the paragraphs that match and tells
// the layout that the lines it finds are valid. Nothing is kept when changes are pending (the
// lines would not match their text) or when the style list differs after the rebuild.
class TMvLineKeeper {
public:
    explicit TMvLineKeeper(TMvTextStorage& document);
    ~TMvLineKeeper();
    TMvLineKeeper(const TMvLineKeeper&) = delete;
    TMvLineKeeper& operator=(const TMvLineKeeper&) = delete;

    void GiveBack();

    // What the lines of a text paragraph follow from: its paragraph style, characters,
    // character style runs and objects (styles by their index in the list).
    static QByteArray LayoutKey(const TMvTextParagraph& paragraph);

private:
    struct Kept {
        std::vector<std::unique_ptr<TMvLineFormat>> lines;
        QString widths;
    };

    struct KeyHash {
        size_t operator()(const QByteArray& key) const { return qHash(key); }
    };

    TMvTextStorage& FDocument;
    QByteArray FStyleList;
    std::unordered_map<QByteArray, std::vector<Kept>, KeyHash> FKept;
};

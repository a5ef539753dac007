#pragma once

#include <optional>
#include <vector>

#include "editor/model/document/Filter.h"

// The kit's own format "Mervik Text Document" (".mvd"). Native files, clipboard copies and undo
// snapshots use it. Layout (values in the tagged encoding of ValueStream.h; a property is an
// untagged short-string name followed by its value; every property list ends with a 0 tag):
//
//   "APVC" CR LF
//   "TPF0", short string "TMvTextStorage", short string "" (the component name)
//   stored published properties: MeasurementUnit (identifier), DefaultPageStyle.<name>
//   StyleList   the style list's "Items" (a list of styles: class name, stored properties,
//               BasedOn, UseCount, FullDefined | IsDefined, ReDefined, TabValues, 0), 0,
//               then the default paragraph style's index and the default character style's
//   Text        the flows' "Items": per flow its class name, page setup or cell properties,
//               "Paragraphs" (a list of paragraphs: class name, paragraph style index, stored
//               properties, "Chars" + "Styles" (its "Parts": 8 × runs, then length and style
//               index per run, 0) or "Sizes", 0), for a cell "TablePosition", 0; then 0
//   ObjectList  the objects' "Items": per object the end position (paragraph index, offset),
//               class name, stored properties, "BasePoints" (gravity and distances from the
//               end of every base point but the last), 0; then 0
//   0 (end of the document's properties), 0 (no child components)
//
// Reading checks every index, range and count against what has been read, so damaged data is
// refused with an error and the document is left new and empty.
class TMvNativeFilter : public TMvCustomFilter {
public:
    static constexpr char Signature[] = "APVC\r\n";
    static constexpr int SignatureLength = 6;

    using TMvCustomFilter::TMvCustomFilter;

    static int Priority();
    // 100 when the first six bytes are the signature, 0 otherwise.
    static int Detect(QByteArrayView leading);
    static const TMvFilterClass& Class();

    void SaveToStream(QIODevice& stream) override;
    void LoadFromStream(QIODevice& stream) override;
};

// A document in the native format together with where each paragraph's bytes lie, in
// paragraph order (the order the format writes them in), so that two snapshots of one document
// can be compared paragraph by paragraph.
struct TMvNativeSnapshot {
    struct Paragraph {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool table = false;
    };
    QByteArray bytes;
    std::vector<Paragraph> paragraphs;
};

// Where two snapshots of a document differ, when all they differ in is one run of text
// paragraphs of one flow: the paragraphs [first, first + count) of the one stand where the
// other has the paragraphs written in [begin, end) of its bytes. Count 0: nothing differs.
struct TMvParagraphDifference {
    int first = 0;
    int count = 0;
    int targetCount = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
};

namespace mvnative {

// Registers the native filter for "mvd" (once).
void Register();
QByteArray Save(const TMvTextStorage& document);
// Reads bytes of the native format into the document; damaged data raises an error and
// leaves a new, empty document.
void Load(TMvTextStorage& document, const QByteArray& bytes);

TMvNativeSnapshot Snapshot(const TMvTextStorage& document);
// The run of paragraphs in which `current` differs from `target`, both snapshots of documents
// in the same shape: everything before the run equal (the styles' use counts aside: they count
// references made by the paragraphs), everything after it equal, and the run on either side
// text paragraphs that follow one another in one flow. A side whose run would be empty takes
// an unchanged neighbour in. None when the snapshots differ in any other way.
std::optional<TMvParagraphDifference> DifferingParagraphs(const TMvNativeSnapshot& current,
                                                          const TMvNativeSnapshot& target);
// The data without the styles' "UseCount" properties.
QByteArray WithoutUseCounts(QByteArrayView data);

}  // namespace mvnative

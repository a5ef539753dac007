// The document's change notification: what a listener is told, and when, after single edits,
// bulk edits and loads.

#include <gtest/gtest.h>

#include "EditingSupport.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/NativeFilter.h"

namespace {

using namespace editing;

// A told change as paragraph indices (-1: the edge of the text), offsets and flags.
struct Told {
    int fromParagraph, fromOffset, toParagraph, toOffset, flags;
    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& t) {
    return out << "(" << t.fromParagraph << "," << t.fromOffset << ")-(" << t.toParagraph << ","
               << t.toOffset << ") flags " << t.flags;
}

constexpr Told WholeText{-1, 0, -1, 0, TMvTextChange::cfText | TMvTextChange::cfFormat};

// Follows a document and keeps what it is told.
class TListener {
public:
    explicit TListener(TMvTextStorage& document) : FDocument(document) {
        // What was changed before the listener came is not its business.
        document.Changes().ClearAll();
        FKey = document.AddContentsListener([this](const TMvContentsChange& change) {
            auto index = [](const TMvPosition& p) {
                return p.IsPlaced() ? p.Paragraph()->Index() : -1;
            };
            told.push_back({index(change.From), change.From.Offset(), index(change.To),
                            change.To.Offset(), change.Flags});
        });
    }
    ~TListener() { FDocument.RemoveContentsListener(FKey); }

    std::vector<Told> told;

private:
    TMvTextStorage& FDocument;
    int FKey;
};

TEST(ContentsChange, ASingleEditIsToldWhenItsBracketCloses) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc|def"));
    TListener listener(document);
    Text(document, 1)->InsertChars(1, QStringLiteral("xy"));
    EXPECT_EQ(listener.told, (std::vector<Told>{{1, 1, 1, 3, TMvTextChange::cfText}}));
    EXPECT_EQ(document.Changes().Count(), 0);  // told changes are no longer pending

    listener.told.clear();
    TMvSelection selection;
    selection.Set(document.Paragraphs(0), 1, document.Paragraphs(0), 2);
    document.DeleteSelection(selection);
    EXPECT_EQ(listener.told, (std::vector<Told>{{0, 0, 0, 2, TMvTextChange::cfText}}));
}

TEST(ContentsChange, ABulkEditIsToldOnceAsTheRangeItTouched) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("x|y|z"));
    TListener listener(document);
    // Pieces, splits and new paragraphs: many recorded changes, one range from the insertion
    // point to the end of the paragraph that took the old rest. "z" is not in it.
    document.InsertText(TMvPosition(document.Paragraphs(1), 0), QStringLiteral("a\r\nb\r\nc"));
    ASSERT_EQ(Lines(document), QStringLiteral("x|a|b|cy|z"));
    EXPECT_EQ(listener.told, (std::vector<Told>{{1, 0, 3, 3, TMvTextChange::cfText}}));
}

TEST(ContentsChange, EditsInsideAnUpdateBracketAreToldWhenItClosesOnePerFlow) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("one|two|three"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(2), 0), 1, 0, 1);
    auto* cell = static_cast<TMvTextParagraph*>(table->Cells(0)->First());
    TListener listener(document);
    {
        TMvUpdateBracket update(document);
        Text(document, 0)->InsertChars(3, QStringLiteral("!"));
        cell->InsertChars(0, QStringLiteral("in cell"));
        Text(document, 1)->InsertChars(0, QStringLiteral("+"));
        TMvCharStyle bold;
        bold.SetBold(true);
        document.SetCharStyle(*Text(document, 0), 0, 4, bold);
        EXPECT_TRUE(listener.told.empty());
    }
    // In text order: the two overlapping edits of paragraph 0 as one range, paragraph 1's
    // (the unchanged mark between keeps them apart), the cell's in its own flow.
    EXPECT_EQ(listener.told,
              (std::vector<Told>{{0, 0, 0, 4, TMvTextChange::cfText | TMvTextChange::cfFormat},
                                 {1, 0, 1, 1, TMvTextChange::cfText},
                                 {cell->Index(), 0, cell->Index(), 7, TMvTextChange::cfText}}));
}

TEST(ContentsChange, ALoadIsToldOnceOverTheWholeText) {
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard one\\par\\pard{\\b two}\\par"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard three\\par}";
    TMvTextStorage source;
    mvrtf::Load(source, rtf);
    const QByteArray native = mvnative::Save(source);

    struct Case {
        const char* name;
        std::function<void(TMvTextStorage&)> load;
    };
    const std::vector<Case> cases{
        {"rtf", [&](TMvTextStorage& d) { mvrtf::Load(d, rtf); }},
        {"native", [&](TMvTextStorage& d) { mvnative::Load(d, native); }},
        {"damaged native",
         [&](TMvTextStorage& d) {
             EXPECT_THROW(mvnative::Load(d, native.left(native.size() / 2)), EError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMvTextStorage document;
        Fill(document, QStringLiteral("old|text"));
        TListener listener(document);
        c.load(document);
        EXPECT_EQ(listener.told, (std::vector<Told>{WholeText}));
        EXPECT_EQ(document.Changes().Count(), 0);
    }
}

TEST(ContentsChange, WithoutListenersChangesWaitAndARemovedListenerHearsNothing) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc"));
    document.Changes().ClearAll();
    Text(document, 0)->InsertChars(0, QStringLiteral("1"));
    EXPECT_EQ(document.Changes().Count(), 1);

    std::vector<Told> heard;
    const int key = document.AddContentsListener([&heard](const TMvContentsChange& c) {
        heard.push_back({0, 0, 0, 0, c.Flags});
    });
    document.RemoveContentsListener(key);
    Text(document, 0)->InsertChars(0, QStringLiteral("2"));
    EXPECT_TRUE(heard.empty());
    // Both waiting changes lie in one paragraph and met: one range.
    ASSERT_EQ(document.Changes().Count(), 1);
    EXPECT_EQ(document.Changes().Items(0)->Range.Active().Offset(), 2);
}

}  // namespace

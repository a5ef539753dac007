/*
 * Checks the layout that the document's edits update by themselves against one built anew, and how
 * little work each update does. The helpers draw words, paragraphs and edits from one random
 * generator that is passed by reference, so every draw shifts the ones after it. The random test
 * applies short bursts of edits, describes the layout as text, rebuilds it and compares the two
 * texts. The remaining tests use fixed texts to count the pages and lines formatted again, and to
 * check how views get their slots and are told of changes.
 */
#include <gtest/gtest.h>

#include <random>

#include "editor/layout/Layout.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/model/operations/Formatting.h"

using layouttest::Describe;
using layouttest::TestDocument;

namespace {

// The list mixes long and short words with a dash, a hyphenated word and a tab, so that lines get
// varied places to break. A count of zero gives an empty string.
QString Words(std::mt19937& rng, int count) {
    static const QStringList words = {"суд",       "позивач", "a",          "протокол",
                                      "засідання", "in",      "відповідач", "12,5",
                                      "—",         "x-y",     "\t",         "свідок"};
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += u' ';
        }
        text += words[static_cast<int>(rng() % words.size())];
    }
    return text;
}

// Gives 0 to n - 1; an n of zero or less gives 0, which avoids a division by zero.
int Pick(std::mt19937& rng, int n) {
    return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
}

// With cells set, the draw is over all paragraphs, else over the main text's. A table fails the
// cast and is drawn again; twenty misses in a row end in paragraph 0.
TMvTextParagraph* RandomTextParagraph(TMvTextStorage& doc, std::mt19937& rng, bool cells) {
    const int count = cells ? doc.ParagraphCount() : doc.MainCount();
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto* p = dynamic_cast<TMvTextParagraph*>(doc.Paragraphs(Pick(rng, count)))) {
            return p;
        }
    }
    return static_cast<TMvTextParagraph*>(doc.Paragraphs(0));
}

// One random edit through the document's operations; returns its name.
QString RandomEdit(TestDocument& t, std::mt19937& rng) {
    TMvTextStorage& doc = t.document;
    TMvTextParagraph* p = RandomTextParagraph(doc, rng, true);
    // Runs from 0 to Length() - 1, so an insertion can also land at the paragraph's end.
    const int at = Pick(rng, p->Length());
    switch (rng() % 9) {
        case 0:
        case 1: {
            doc.InsertText(TMvPosition(p, at), Words(rng, 1 + Pick(rng, 12)));
            return QStringLiteral("insert");
        }
        case 2: {
            const QString c = QString(QChar(u"a \t\v\f"[Pick(rng, 5)]));
            doc.InsertText(TMvPosition(p, at), c);
            return QStringLiteral("insert special");
        }
        case 3: {
            // Ends at the paragraph mark at the latest, so this edit stays inside one paragraph.
            // With the mark at 5, a start of 3 and a draw of 9, the end is min(5, 13) = 5. A start
            // on the mark itself leaves an empty selection, which is skipped.
            const int to = std::min(p->ParagraphMarkOffset(), at + 1 + Pick(rng, 20));
            TMvSelection s;
            s.Set(p, std::min(at, to), p, to);
            if (!s.IsEmpty()) {
                doc.DeleteSelection(s);
            }
            return QStringLiteral("delete");
        }
        case 4: {
            doc.InsertText(TMvPosition(p, at), QStringLiteral("\r\n"));
            return QStringLiteral("split");
        }
        case 5: {
            TMvTextParagraph* main = RandomTextParagraph(doc, rng, false);
            if (TMvParagraph* next = main->Next()) {
                TMvSelection s;
                // Selects just the paragraph mark, whose deletion merges the paragraph with the
                // next. The last paragraph has no next one, and the edit does nothing.
                s.Set(main, main->ParagraphMarkOffset(), next, 0);
                doc.DeleteSelection(s);
            }
            return QStringLiteral("join");
        }
        case 6: {
            TMvCharStyle style;
            if (rng() % 2) {
                style.SetBold(true);
            } else {
                style.SetHeight(8 + Pick(rng, 10));
            }
            // Bounded by Length() and not by the mark's offset as in the deletion above, so the
            // style can reach the paragraph mark too.
            const int to = std::min(p->Length(), at + 1 + Pick(rng, 30));
            TMvSelection s;
            s.Set(p, at, p, to);
            mvformat::SetCharStyle(doc, s, style);
            return QStringLiteral("character style");
        }
        case 7: {
            TMvParagraphStyle style;
            switch (rng() % 4) {
                case 0:
                    style.SetFlag(spKeepWithNext, true);
                    break;
                case 1:
                    style.SetAlignment(static_cast<TMvParagraphAlign>(Pick(rng, 4)));
                    break;
                case 2: {
                    // Space before, and a box with odd amounts: neighbours with the same
                    // one share it.
                    const int space = Pick(rng, 4);
                    style.SetInt(spSpaceBefore, 100 * space);
                    for (int side = 0; side < 4; ++side) {
                        // The border attributes of the four sides are 4 apart, so the loop depends
                        // on their order in the enumeration. Space draws of 1 and 3 give a single
                        // line, 0 and 2 none.
                        style.SetInt(spLeftBorderLineStyle + 4 * side,
                                     space % 2 ? lsSingle : lsNone);
                        style.SetInt(spLeftBorderWidth + 4 * side, 20);
                    }
                    break;
                }
                default:
                    style.SetFlag(spPageBreakBefore, rng() % 2 == 0);
                    break;
            }
            TMvTextParagraph* main = RandomTextParagraph(doc, rng, false);
            TMvSelection s;
            s.Set(main, 0, main, 0);
            mvformat::SetParagraphStyle(doc, s, style);
            return QStringLiteral("paragraph style");
        }
        // Takes the remaining draw, 8. The place comes from the main text, so no table is put
        // inside a cell.
        default: {
            TMvTextParagraph* main = RandomTextParagraph(doc, rng, false);
            doc.InsertTable(TMvPosition(main, Pick(rng, main->Length())), 1 + Pick(rng, 3), 700,
                            1 + Pick(rng, 3));
            return QStringLiteral("table");
        }
    }
}

// After every few edits, the layout that followed them equals a fresh layout of the text.
TEST(IncrementalLayout, AfterRandomEditsEqualsAFreshLayout) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        TestDocument t(2500, 1500);
        t.Fill(Words(rng, 40) + u'|' + Words(rng, 10) + u'|' + Words(rng, 60));
        QStringList edits;
        for (int step = 0; step < 40; ++step) {
            const int burst = 1 + Pick(rng, 3);
            for (int k = 0; k < burst; ++k) {
                try {
                    // An edit the document refuses is recorded as such, and the comparison below
                    // still runs: the layout must match the text after a refusal too.
                    edits << RandomEdit(t, rng);
                } catch (const EError&) {
                    edits << QStringLiteral("refused");
                }
            }
            // Taken before Rebuild, which replaces the layout in place. The next burst then starts
            // from a fresh layout, so a mismatch comes from the latest burst.
            const QString incremental = Describe(*t.layout);
            t.layout->Rebuild();
            ASSERT_EQ(incremental.toStdString(), Describe(*t.layout).toStdString())
                << "seed " << seed << " step " << step << " after "
                << edits.join(QStringLiteral(", ")).toStdString();
        }
    }
}

// A keystroke in the middle of a long text lays out only the pages around it.
TEST(IncrementalLayout, AKeystrokeFormatsOnlyThePagesItMoves) {
    TestDocument t;
    QStringList lines;
    for (int i = 0; i < 160; ++i) {
        lines << QStringLiteral("aaaa bbbb");
    }
    t.Fill(lines.join(u'|'));
    // Nine characters fit a line of ten, and a page holds four lines: 160 / 4 = 40.
    ASSERT_EQ(t.layout->PageCount(), 40);
    EXPECT_EQ(t.layout->PagesFormatted(), 40);
    TMvTextParagraph& p = t.Paragraph(81);  // on page 20
    // Ten characters still fill just one line, so no later line moves.
    t.document.InsertText(TMvPosition(&p, 2), QStringLiteral("x"));
    EXPECT_LE(t.layout->PagesFormatted(), 2);
    EXPECT_EQ(t.layout->PageCount(), 40);
    // A keystroke that makes the paragraph one line longer moves every later page.
    t.document.InsertText(TMvPosition(&p, 2), QStringLiteral("xxxx"));
    EXPECT_EQ(p.LineCount(), 2);
    // Now 161 lines need 41 pages, and pages 20 to 40 are formatted: 21 of them.
    EXPECT_EQ(t.layout->PagesFormatted(), 21);
    EXPECT_EQ(t.layout->PageCount(), 41);
}

// Lines of a paragraph that an edit did not reach are kept, not broken again.
TEST(IncrementalLayout, OnlyTheLinesAnEditTouchesAreBrokenAgain) {
    TestDocument t;
    t.Fill(QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"));
    ASSERT_EQ(t.Paragraph(0).LineCount(), 5);
    const int before = t.layout->FormatPass();
    // Each line takes ten characters with its trailing space, so offset 22 is in the line that
    // starts at 20.
    t.document.InsertText(TMvPosition(&t.Paragraph(0), 22), QStringLiteral("z"));  // line 2
    const int pass = t.layout->FormatPass();
    ASSERT_GT(pass, before);
    QList<int> passes;
    for (int i = 0; i < t.Paragraph(0).LineCount(); ++i) {
        // A kept line still carries the number of the earlier pass that broke it, even when its
        // offsets have shifted.
        passes << (t.Paragraph(0).Line(i).FormatPass == pass ? 1 : 0);
    }
    // the line before is broken again too; the rest is kept
    EXPECT_EQ(passes, QList<int>({0, 1, 1, 0, 0}));
    EXPECT_EQ(t.Line(0, 3).First, 31);  // moved by the inserted character
}

TEST(IncrementalLayout, ViewsAreToldAndTheirSlotsLimited) {
    struct View : IMvTextView {
        int told = 0;
        int ViewOptions() const override { return voScreen; }
        void LayoutChanged() override { ++told; }
    };
    TestDocument t;
    // Held by pointer, so that a growing vector does not move views the document was given by
    // reference.
    std::vector<std::unique_ptr<View>> views;
    for (int i = 0; i < TMvTextStorage::MaxViews; ++i) {
        views.push_back(std::make_unique<View>());
        EXPECT_EQ(t.document.AddView(*views.back()), i);
    }
    View extra;
    EXPECT_THROW(t.document.AddView(extra), EError);
    t.document.RemoveView(*views[3]);
    EXPECT_EQ(views[3]->Slot(), -1);
    // The freed slot is handed out again.
    EXPECT_EQ(t.document.AddView(extra), 3);
    t.Fill(QStringLiteral("a"));
    // Fill makes a single insertion, hence one call; the removed view hears nothing.
    EXPECT_EQ(extra.told, 1);
    EXPECT_EQ(views[3]->told, 0);
}

}  // namespace

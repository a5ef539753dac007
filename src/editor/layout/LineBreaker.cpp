/*
 * Turns the characters of a text paragraph into line records, with a width for each character and
 * a height and baseline for each line. Break takes the old lines out of the paragraph, keeps those
 * an edit left valid and calls BreakLine for the stretch between them. BreakLine sums widths from
 * a start offset up to the margin or a line-ending character, then applies tabs, justification and
 * alignment. It stores the widths in the paragraph before MeasureHeights runs, because objects are
 * measured there with the stored widths. Styles, device and display flags come from the shared
 * layout context.
 */
#include "editor/layout/LineBreaker.h"

#include <cmath>

#include "editor/layout/ParagraphBorders.h"
#include "editor/layout/SpecialChars.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/TextObject.h"
#include "editor/model/document/Units.h"

namespace {

// The cast is unchecked, so it holds only for lines that belong to a text paragraph.
TMvTextLineFormat& TextLine(TMvLineFormat& line) {
    return static_cast<TMvTextLineFormat&>(line);
}

bool IsSpace(QChar c) {
    return (mvlayout::CharLayout(c).flags & TMvCharLayout::clSpace) != 0;
}

}  // namespace

void TMvLineBreaker::Break(TMvTextParagraph& paragraph, int width, TMvDirtyRange dirty) {
    // From here until SetLines this method owns the lines; entries moved on to the new list leave
    // null pointers behind in old.
    std::vector<std::unique_ptr<TMvLineFormat>> old = paragraph.TakeLines();
    const int length = paragraph.Length();
    // Lines are broken for one width at a time, so the first line's width stands for the rest;
    // another width makes the old lines useless.
    const bool reusable = !old.empty() && TextLine(*old.front()).AreaWidth == width;
    // The first line to break again, and from which index on the old lines are all fresh.
    size_t restart = reusable ? old.size() : 0;
    size_t freshFrom = old.size();
    if (reusable) {
        for (size_t i = old.size(); i-- > 0;) {
            if (old[i]->Stale) {
                break;
            }
            freshFrom = i;
        }
        for (size_t i = 0; i < old.size(); ++i) {
            const TMvTextLineFormat& line = TextLine(*old[i]);
            if (line.Stale || dirty.Touches(line.First, line.Last)) {
                restart = i > 0 ? i - 1 : 0;
                break;
            }
        }
        if (restart == old.size() && TextLine(*old.back()).Last != length - 1) {
            restart = old.size() - 1;  // the text grew or shrank at its end unseen
        }
    }
    std::vector<std::unique_ptr<TMvLineFormat>> lines;
    for (size_t i = 0; i < restart; ++i) {
        lines.push_back(std::move(old[i]));
    }
    int start = lines.empty() ? 0 : TextLine(*lines.back()).Last + 1;
    while (start < length) {
        std::unique_ptr<TMvTextLineFormat> line = BreakLine(paragraph, start, width);
        start = line->Last + 1;
        lines.push_back(std::move(line));
        // While changed text still lies ahead, an old line with a matching start could break
        // differently, so none is taken over yet.
        if (!reusable || start <= dirty.to) {
            continue;
        }
        // A kept line starting where this one ended: the rest breaks as before.
        size_t keep = std::max(freshFrom, restart);
        // Entries before restart are already null, so the search must not begin below it. First is
        // compared with the new start as it is, which needs old lines that already count in the
        // current text's offsets.
        while (keep < old.size() && TextLine(*old[keep]).First < start) {
            ++keep;
        }
        if (keep < old.size() && TextLine(*old[keep]).First == start) {
            for (size_t i = keep; i < old.size(); ++i) {
                lines.push_back(std::move(old[i]));
            }
            break;
        }
    }
    // Being the flow's last paragraph may have changed without touching its text.
    if (!lines.empty()) {
        TMvLineFormat& last = *lines.back();
        const bool flowEnd = paragraph.Flow() && paragraph.Flow()->Last() == &paragraph;
        // A kept line does not pass through BreakLine again, so its end kind has to be corrected
        // here.
        if (last.EndKind == leParagraphEnd && flowEnd) {
            last.EndKind = leFlowEnd;
        } else if (last.EndKind == leFlowEnd && !flowEnd) {
            last.EndKind = leParagraphEnd;
        }
    }
    paragraph.SetLines(std::move(lines));
}

bool TMvLineBreaker::AllowBreakAt(TMvTextParagraph& paragraph, int offset) const {
    TMvTextObject* object = paragraph.ObjectOfChar(offset);
    if (!object) {
        return true;
    }
    // An object inside another leaves the decision to its parent.
    const TMvTextObject* asked = object->Parent() ? object->Parent() : object;
    return asked->AllowLineBreak(TMvPosition(&paragraph, offset));
}

std::unique_ptr<TMvTextLineFormat> TMvLineBreaker::BreakLine(TMvTextParagraph& paragraph, int start,
                                                             int width) {
    const TMvParagraphStyle& ps = *paragraph.Style();
    const QString& chars = paragraph.Chars();
    const int length = paragraph.Length();
    const bool showAll = (FContext.displayFlags & mvlayout::dfShowAll) != 0;
    const bool showHidden = (FContext.displayFlags & mvlayout::dfShowHidden) != 0;
    const bool firstLine = start == 0;
    // The text stands inside the paragraph's borders.
    const int startX = ps.LeftIndent() + (firstLine ? ps.GetInt(spFirstIndent) : 0) +
                       mvlayout::ParagraphBorderBand(ps, mvlayout::psLeft);
    const int right =
        width - ps.GetInt(spRightIndent) - mvlayout::ParagraphBorderBand(ps, mvlayout::psRight);

    // Holds one entry for each character passed, with offset i at index i - start.
    std::vector<int> widths;
    int x = startX;
    // The last offset the line may end on, or -1 while none has been found.
    int breakAt = -1;
    int end = -1;
    TMvLineEnd kind = leSoftWrap;
    // A centre, right or decimal tab waits for the text after it.
    int pendingTab = -1;
    TMvParagraphStyle::Tab tab{};
    int tabX = 0;
    int decimalX = -1;
    // Gives the waiting tab its width and returns it, so the caller can move x along. For a tab at
    // x 1000 with its stop at 3000 and 600 of text after it, atX is 1600: a centre tab gets 3000 -
    // 1000 - 300 = 1700, a right tab 1400. A decimal tab puts the separator at the stop, or the
    // text's end if there is no separator. When the text leaves no room, the tab stays at width 0.
    auto settle = [&](int atX) {
        if (pendingTab < 0) {
            return 0;
        }
        int w = 0;
        switch (tab.kind) {
            case 1:
                w = tab.position - tabX - (atX - tabX) / 2;
                break;
            case 2:
                w = tab.position - atX;
                break;
            default:
                w = tab.position - (decimalX >= 0 ? decimalX : atX);
                break;
        }
        const int at = pendingTab - start;
        pendingTab = -1;
        if (w > 0) {
            widths[static_cast<size_t>(at)] = w;
            return w;
        }
        return 0;
    };

    const TMvRunStyle* rs = nullptr;
    int runEnd = start;
    for (int i = start; i < length; ++i) {
        if (i >= runEnd) {
            rs = &FContext.styles.At(paragraph, i);
            runEnd = TMvRunStyles::RunEnd(paragraph, i);
        }
        const QChar c = chars.at(i);
        const TMvCharLayout cl = mvlayout::CharLayout(c);
        const bool hidden = rs->style->Hidden() && !showHidden;
        const QChar glyph = showAll ? cl.showAllGlyph : cl.normalGlyph;
        int cw = 0;
        // A hidden character takes no width, also where an object measures it.
        TMvTextObject* object = hidden ? nullptr : paragraph.ObjectOfChar(i);
        const TMvPosition position(&paragraph, i);
        const bool measured =
            object && (object->GetHitFlags(position) & TMvTextObject::hfMeasuresChar);
        // An object's placeholder that the object measures is not asked of the font: it is in
        // no font, and the search for one that has it is slow (and leaks in the font library).
        const bool ownWidth = measured && c == mvunits::ObjectPlaceholder;
        if (!hidden && !glyph.isNull() && !ownWidth) {
            if (showAll && (cl.flags & TMvCharLayout::clSymbolFont)) {
                cw = FContext.styles.Get(ps, paragraph.CharStyleAt(i), QStringLiteral("Symbol"))
                         .font->Width(mvlayout::SymbolGlyph(glyph));
            } else {
                cw = rs->Width(glyph);
            }
        }
        if (measured) {
            // The object starts from the font's values and may replace them. Only the width is
            // used here; MeasureHeights asks again for height and ascent.
            TMvCharMeasure measure{cw, rs->metrics.charHeight, rs->metrics.baseLine};
            object->MeasureCharAt(FContext.styles.Device(), position, measure);
            cw = measure.width;
        }
        if (c == mvunits::Tab && !hidden) {
            // An earlier waiting tab must get its width first, because the next stop is looked up
            // from the x it leads to.
            x += settle(x);
            tab = ps.NextTab(x);
            if (tab.kind == 0) {
                cw = tab.position - x;
                breakAt = i;
            } else {
                // The width stays 0 for now, so atX - tabX in settle is exactly the width of the
                // text after the tab.
                pendingTab = i;
                tabX = x;
                decimalX = -1;
                cw = 0;
            }
            widths.push_back(cw);
            x += cw;
            continue;
        }
        if (pendingTab >= 0 && tab.kind == 3 && decimalX < 0 && c == FContext.decimalSeparator) {
            decimalX = x;
        }
        if (cl.endsLine) {
            // The tab settles against the text before the line's end.
            x += settle(x);
        }
        widths.push_back(cw);
        x += cw;
        if (cl.endsLine) {
            end = i;
            kind = cl.lineEnd;
            break;
        }
        // A space never starts a new line, even past the margin. One without the break flag also
        // gives no place to break.
        if (cl.flags & TMvCharLayout::clSpace) {
            if (cl.flags & TMvCharLayout::clBreakAfter) {
                breakAt = i;
            }
            continue;
        }
        // Needing i > start gives each line at least one character, so Break always moves on. In
        // "aaa bbb" with the margin crossed at offset 5, breakAt is 3 and the next line starts at
        // 4; without a break place the line ends at 4. If the object refuses, the character stays
        // and the next one is tried.
        if (x > right && i > start && AllowBreakAt(paragraph, i)) {
            end = breakAt >= start ? breakAt : i - 1;
            kind = leSoftWrap;
            break;
        }
        // These characters stay on the line they end, so they count as a break place only when
        // they fit themselves.
        if ((c == u'-' || c == u'_' || c == u'+') && x <= right) {
            breakAt = i;
        }
    }
    // The text ran out before any line end or wrap.
    if (end < 0) {
        end = length - 1;
        kind = leParagraphEnd;
    }
    // Characters measured beyond the break belong to the next line, which measures them again.
    widths.resize(static_cast<size_t>(end - start + 1));
    // A wrap or the end of the text can leave a tab waiting. One beyond the line's end has no
    // entry in widths any more and must not be settled.
    if (pendingTab >= 0 && pendingTab <= end) {
        int atX = startX;
        for (int w : widths) {
            atX += w;
        }
        settle(atX);
    }

    auto line = std::make_unique<TMvTextLineFormat>();
    line->First = start;
    line->Last = end;
    line->AreaWidth = width;
    line->FormatPass = FContext.pass;
    line->ChangeFlags =
        TMvLineFormat::lcRepaint | TMvLineFormat::lcHeight | TMvLineFormat::lcExtent;
    if (kind == leParagraphEnd && paragraph.Flow() && paragraph.Flow()->Last() == &paragraph) {
        kind = leFlowEnd;
    }
    line->EndKind = kind;

    // Trailing spaces and the line's end hang past the margin.
    int visibleEnd = end;
    // On a line of nothing but spaces this stops at start - 1 and the text width stays 0.
    while (visibleEnd >= start &&
           (IsSpace(chars.at(visibleEnd)) || mvlayout::CharLayout(chars.at(visibleEnd)).endsLine)) {
        --visibleEnd;
    }
    int textWidth = 0;
    for (int i = start; i <= visibleEnd; ++i) {
        textWidth += widths[static_cast<size_t>(i - start)];
    }
    const TMvParagraphAlign align = ps.Alignment();
    if (align == paJustify && kind == leSoftWrap) {
        std::vector<int> spaces;
        // Going back only as far as the last tab keeps the text before it, and the tab's stop, in
        // place.
        for (int i = visibleEnd; i >= start && chars.at(i) != mvunits::Tab; --i) {
            if (IsSpace(chars.at(i))) {
                spaces.push_back(i);
            }
        }
        const int room = right - startX - textWidth;
        if (!spaces.empty() && room > 0) {
            // The division drops the remainder: 100 over three spaces adds 33 to each and leaves 1
            // at the right.
            const int extra = room / static_cast<int>(spaces.size());
            for (int i : spaces) {
                widths[static_cast<size_t>(i - start)] += extra;
            }
            textWidth += extra * static_cast<int>(spaces.size());
        }
    }
    // Stored after justification, so the paragraph holds the widths as stretched, and before
    // MeasureHeights, which reads them.
    for (int i = start; i <= end; ++i) {
        paragraph.SetWidth(i, widths[static_cast<size_t>(i - start)]);
    }
    line->TextWidth = textWidth;
    switch (align) {
        case paCenter:
            line->XOffset = startX + (right - startX - textWidth) / 2;
            break;
        case paRight:
            line->XOffset = right - textWidth;
            break;
        default:
            line->XOffset = startX;
            break;
    }

    MeasureHeights(paragraph, *line);
    const int natural = line->NaturalHeight;
    const double spacing = ps.GetFloat(spLineSpacing);
    int height = natural;
    // The spacing is a factor for sbMultiple, so 240 at 1.5 gives 360, but a height in itself for
    // the two methods after it.
    switch (static_cast<TMvLineSpacingMethod>(ps.GetInt(spLineSpacingMethod))) {
        case sbMultiple:
            height = static_cast<int>(std::lround(natural * spacing));
            break;
        case sbExactly:
            height = static_cast<int>(std::lround(spacing));
            break;
        case sbAtLeast:
            height = std::max(natural, static_cast<int>(std::lround(spacing)));
            break;
        default:
            break;
    }
    if (firstLine) {
        // A box the paragraph before began goes on with the line between them.
        const mvlayout::TMvParagraphSide side =
            mvlayout::BoxGoesOnBefore(paragraph) ? mvlayout::psBetween : mvlayout::psTop;
        // The baseline moves down by the same amount as the height grows, which puts the extra
        // room above the text.
        const int above = ps.GetInt(spSpaceBefore) + mvlayout::ParagraphBorderBand(ps, side);
        height += above;
        line->BaseLine += above;
    }
    // Relies on the order of the enum: kinds above leLineBreak take the space after and the bottom
    // border.
    if (kind > leLineBreak) {
        height += ps.GetInt(spSpaceAfter);
        if (!mvlayout::BoxGoesOnAfter(paragraph)) {
            height += mvlayout::ParagraphBorderBand(ps, mvlayout::psBottom);
        }
    }
    line->Height = height;
    return line;
}

void TMvLineBreaker::MeasureHeights(TMvTextParagraph& paragraph, TMvTextLineFormat& line) {
    const bool showHidden = (FContext.displayFlags & mvlayout::dfShowHidden) != 0;
    int height = 0;
    int ascent = 0;
    for (int i = line.First; i <= line.Last;) {
        const TMvRunStyle& rs = FContext.styles.At(paragraph, i);
        int next = std::min(TMvRunStyles::RunEnd(paragraph, i), line.Last + 1);
        TMvTextObject* object = paragraph.ObjectOfChar(i);
        if (object) {
            next = i + 1;  // an object may measure any of its characters its own way
        }
        // Hidden text adds nothing, so a line made up only of it gets height 0.
        if (!rs.style->Hidden() || showHidden) {
            TMvCharMeasure measure{0, rs.metrics.charHeight, rs.metrics.baseLine};
            const TMvPosition position(&paragraph, i);
            if (object && (object->GetHitFlags(position) & TMvTextObject::hfMeasuresChar)) {
                measure.width = paragraph.WidthAt(i);
                object->MeasureCharAt(FContext.styles.Device(), position, measure);
            }
            height = std::max(height, measure.height);
            ascent = std::max(ascent, measure.ascent);
        }
        i = next;
    }
    line.NaturalHeight = height;
    line.BaseLine = ascent;
}

#pragma once

#include <QStringList>

#include "RtfTestSupport.h"
#include "editor/io/RtfObjectWriter.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/styles/StyleAttributes.h"

// What RTF carries of a document, as lines to compare: the sections' page setup, every
// paragraph of every flow with its text, the formatting in effect on each character and each
// paragraph (the attributes the dialect has words for), tables with their grids, cell places
// and borders, and the objects with their class, range, parent and property block.
//
// Formatting is compared by its effect, not by how the styles are shared: the reader builds
// its styles from the words it meets, so equal formatting may come back in another style
// structure. Left out are the attributes that RTF of this dialect does not carry either way:
// language, spacing, shift, character borders, paragraph background and the default tab.
namespace rtftest {

inline QString AttributeText(const TMvCustomStyle& style, TMvAttribute a) {
    if (mvattributes::Info(a).kind == TMvAttributeInfo::String) {
        return style.GetString(a);
    }
    return QString::number(style.GetInt(a));
}

inline const std::vector<TMvAttribute>& CarriedCharAttributes() {
    static const std::vector<TMvAttribute> list = [] {
        std::vector<TMvAttribute> l{spFontName, spHeight};
        for (TMvAttribute a = spBold; a <= spBackFontColor; ++a) {
            l.push_back(a);
        }
        return l;
    }();
    return list;
}

inline const std::vector<TMvAttribute>& CarriedParagraphAttributes() {
    static const std::vector<TMvAttribute> list = [] {
        std::vector<TMvAttribute> l{spTabs,         spAlignment,         spFirstIndent,
                                    spLeftIndent,   spRightIndent,       spSpaceBefore,
                                    spSpaceAfter,   spLineSpacing,       spLineSpacingMethod,
                                    spKeepTogether, spKeepWithNext,      spPageBreakBefore};
        for (TMvAttribute a = spLeftBorderLineStyle; a <= spParaBorderShadowed; ++a) {
            l.push_back(a);
        }
        return l;
    }();
    return list;
}

// The value in effect for a character: its run's where the run style defines it, else its
// paragraph style's.
inline QString EffectiveChar(const TMvTextParagraph& p, int offset) {
    const TMvCharStyle* run = p.CharStyleAt(offset);
    const TMvParagraphStyle* paragraph = p.Style();
    QStringList values;
    for (TMvAttribute a : CarriedCharAttributes()) {
        const TMvCustomStyle& from = run && run->IsDefined(a) ? *run : *paragraph;
        values << AttributeText(from, a);
    }
    return values.join(u',');
}

inline QString EffectiveParagraph(const TMvParagraph& p) {
    QStringList values;
    for (TMvAttribute a : CarriedParagraphAttributes()) {
        values << AttributeText(*p.Style(), a);
    }
    return values.join(u',');
}

inline void DumpParagraph(const TMvParagraph& p, QStringList& lines) {
    if (const auto* table = dynamic_cast<const TMvTableParagraph*>(&p)) {
        QStringList widths;
        for (int c = 0; c < table->ColumnCount(); ++c) {
            widths << QString::number(table->Column(c).defined);
        }
        QStringList heights;
        for (int r = 0; r < table->RowCount(); ++r) {
            heights << QString::number(table->Row(r).defined);
        }
        lines << QStringLiteral("table %1x%2 widths %3 heights %4 indent %5 align %6")
                     .arg(table->RowCount())
                     .arg(table->ColumnCount())
                     .arg(widths.join(u' '), heights.join(u' '))
                     .arg(table->LeftIndent())
                     .arg(table->Alignment());
        for (int i = 0; i < table->CellCount(); ++i) {
            const TMvTableCell& cell = *table->Cells(i);
            QStringList borders;
            for (int side = 0; side < 4; ++side) {
                const TMvCellBorderValues& b = cell.Border(static_cast<TMvTableCell::Side>(side));
                borders << (b.lineStyle == lsNone ? QStringLiteral("none")
                                                  : QStringLiteral("%1/%2/%3/%4")
                                                        .arg(b.lineStyle)
                                                        .arg(b.width)
                                                        .arg(b.color)
                                                        .arg(b.space));
            }
            lines << QStringLiteral(" cell %1-%2 borders %3")
                         .arg(cell.StartPosition())
                         .arg(cell.EndPosition())
                         .arg(borders.join(u' '));
            for (const TMvParagraph* q = cell.First(); q; q = q->Next()) {
                DumpParagraph(*q, lines);
                if (q == cell.Last()) {
                    break;
                }
            }
        }
        return;
    }
    const auto& text = static_cast<const TMvTextParagraph&>(p);
    lines << QStringLiteral("  \"%1\" paragraph %2")
                 .arg(mvdump::Escape(text.Chars()), EffectiveParagraph(p));
    QString previous;
    int from = 0;
    for (int i = 0; i <= text.Length(); ++i) {
        const QString current = i < text.Length() ? EffectiveChar(text, i) : QString();
        if (i > 0 && current != previous) {
            lines << QStringLiteral("    %1-%2 %3").arg(from).arg(i).arg(previous);
            from = i;
        }
        previous = current;
    }
}

// A position after a paragraph's mark is the start of the next paragraph: the same place,
// whichever way an object's end was set.
inline QString PlaceText(const TMvPosition& position) {
    const TMvParagraph* p = position.Paragraph();
    if (position.Offset() >= p->Length() && p->Next() && p->Next()->Flow() == p->Flow()) {
        return QStringLiteral("%1:0").arg(p->Next()->Index());
    }
    return QStringLiteral("%1:%2").arg(p->Index()).arg(position.Offset());
}

inline QStringList CarriedDump(const TMvTextStorage& document) {
    QStringList lines;
    for (int s = 0; s < document.SectionCount(); ++s) {
        const TMvSection& section = *document.Sections(s);
        lines << QStringLiteral(
                     "section %1x%2 margins %3 %4 %5 %6 gutter %7 landscape %8 mirror "
                     "%9")
                     .arg(section.PaperWidth())
                     .arg(section.PaperHeight())
                     .arg(section.LeftMargin())
                     .arg(section.RightMargin())
                     .arg(section.TopMargin())
                     .arg(section.BottomMargin())
                     .arg(section.Gutter())
                     .arg(section.Landscape())
                     .arg(section.MarginMirror());
        for (const TMvParagraph* p = section.First(); p; p = p->Next()) {
            DumpParagraph(*p, lines);
            if (p == section.Last()) {
                break;
            }
        }
    }
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject& o = *document.Objects(i);
        lines << QStringLiteral("object %1 %2 (%3)-(%4) parent %5 properties %6")
                     .arg(i)
                     .arg(QString::fromLatin1(o.ClassName()), PlaceText(o.BeginPos()),
                          PlaceText(o.EndPos()))
                     .arg(o.Parent() ? o.Parent()->Index() : -1)
                     .arg(QString::fromLatin1(mvrtfobject::PropertyBytes(o).toHex()));
    }
    return lines;
}

// Where two outputs part, for a failure's message.
inline std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == a.size() && i == b.size()) {
        return "the same";
    }
    const qsizetype from = std::max<qsizetype>(0, i - 120);
    return "at byte " + std::to_string(i) + ":\n" + a.mid(from, 240).toStdString() + "\n----\n" +
           b.mid(from, 240).toStdString();
}

inline QByteArray Write(const TMvTextStorage& document, quint8 saveMode = 0) {
    return mvrtf::Save(document, saveMode);
}

}  // namespace rtftest

// doc render: an editor document (native or RTF) laid out into pages and drawn as a PDF file
// or as one PNG image a page, through the same page drawer the editor paints with.
// doc pages: the page count, and each page's paper size and the paragraphs and lines on it.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/layout/SpecialChars.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/PageField.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"
#include "platform/files/FileError.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

// A document and its layout, laid out whole. Hidden text is left out, as on paper, unless
// it is asked for.
struct LaidOutDocument {
    // Members are initialised in the order they are declared, not in the order written here:
    // document, device, then layout, which takes the other two. Moving the declarations around
    // would hand the layout objects that don't exist yet.
    LaidOutDocument(const QString& path, bool showHidden)
        : document(tooldoc::ReadDocument(path)), layout(*document, device) {
        // Only the hidden-text bit is changed, replacing whatever the document carried, and the
        // other display flags are kept. It has to be set before Rebuild, which lays the pages out.
        const quint8 flags = document->DisplayFlags();
        document->SetDisplayFlags(showHidden ? flags | mvlayout::dfShowHidden
                                             : flags & ~mvlayout::dfShowHidden);
        layout.Rebuild();
    }
    // Destroyed in reverse order, so the layout goes before the device and the document it was
    // built on.
    std::unique_ptr<TMvTextStorage> document;
    TMvQtFontDevice device;
    TMvLayout layout;
};

// The pages of --pages A-B (1-based, inclusive; "A" alone is one page) as 0-based indexes.
std::pair<int, int> PageRange(const std::optional<QString>& option, int pageCount) {
    // Without the option the range is the whole document, from index 0 to the last page.
    if (!option) {
        return {0, pageCount - 1};
    }
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(*option);
    if (!match.hasMatch()) {
        throw EUsage(QStringLiteral("--pages must be A-B or A (page numbers from 1)"));
    }
    // "2-4" is read as first 2 and last 4 and returned as {1, 3}; "5" alone becomes {4, 4}.
    const int first = match.captured(1).toInt();
    const int last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
    // A number too large for int is read as 0 and so fails one of these two tests.
    if (first < 1 || last < first) {
        throw EUsage(QStringLiteral("--pages %1 is not a range of pages").arg(*option));
    }
    // A well-formed range beyond the end is a plain error, not a usage error, since it depends on
    // the document and not on how the command was written.
    if (last > pageCount) {
        throw EError(
            QStringLiteral("--pages %1: у документі сторінок лише %2").arg(*option).arg(pageCount));
    }
    return {first - 1, last - 1};
}

// A percentage, 100 when the option is missing; fractions such as 62.5 are accepted.
double Zoom(const std::optional<QString>& option) {
    if (!option) {
        return 100;
    }
    bool ok = false;
    const double zoom = option->toDouble(&ok);
    if (!ok || zoom < 10 || zoom > 1000) {
        throw EUsage(QStringLiteral("--zoom must be a percentage from 10 to 1000"));
    }
    return zoom;
}

// Every image is drawn before the first is written, so a failure leaves no partial set.
void WritePngs(TMvLayout& layout, int first, int last, double zoom, const QString& dir) {
    // mkpath creates missing parent directories too and succeeds when the directory already
    // exists.
    if (!QDir().mkpath(dir)) {
        throw EError(QStringLiteral("Не вдається створити теку «%1»").arg(dir));
    }
    // A QSaveFile writes to a temporary file and replaces the real one only on commit. If this
    // loop throws, the uncommitted files are dropped and earlier images in the directory stay as
    // they were. They are held by pointer because a QSaveFile can't be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int i = first; i <= last; ++i) {
        // The name carries the page's number in the document, not its place in the range: --pages
        // 3-4 writes page-3.png and page-4.png.
        auto& file = files.emplace_back(std::make_unique<QSaveFile>(
            QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1))));
        if (!file->open(QIODevice::WriteOnly) ||
            !mvdraw::RenderPage(layout, i, zoom).save(file.get(), "PNG")) {
            throw EFileError(fileerror::WriteLead, *file);
        }
    }
    // Starts only after every page has been drawn and encoded. A path is printed once its file is
    // in place, so the output lists only finished files.
    for (const auto& file : files) {
        if (!file->commit()) {
            throw EFileError(fileerror::WriteLead, *file);
        }
        PrintLine(file->fileName());
    }
}

int DocRender(ToolArgs& args) {
    const std::optional<QString> pdf = args.TakeOption(QStringLiteral("--pdf"));
    const std::optional<QString> png = args.TakeOption(QStringLiteral("--png"));
    const std::optional<QString> zoomOption = args.TakeOption(QStringLiteral("--zoom"));
    const std::optional<QString> pages = args.TakeOption(QStringLiteral("--pages"));
    const bool showHidden = args.TakeFlag(QStringLiteral("--show-hidden"));
    const QString path = args.Positional(1).first();
    // Equal means both or neither were given; exactly one is needed.
    if (pdf.has_value() == png.has_value()) {
        throw EUsage(QStringLiteral("give one of --pdf OUT.pdf and --png DIR"));
    }
    if (pdf && zoomOption) {
        throw EUsage(QStringLiteral("--zoom is for --png; a PDF has the paper's own size"));
    }
    // The zoom is checked before the document is loaded. The page range can't be, because it needs
    // the page count of the finished layout.
    const double zoom = Zoom(zoomOption);
    // Comes before LaidOutDocument, whose constructor already creates the font device and lays out
    // the text.
    tooldoc::RequireGui();
    LaidOutDocument doc(path, showHidden);
    const auto [first, last] = PageRange(pages, doc.layout.PageCount());
    if (pdf) {
        // Both outputs take the same 0-based, inclusive range from PageRange.
        if (!mvdraw::RenderPdf(doc.layout, *pdf, first, last)) {
            throw EError(QStringLiteral("Не вдається записати «%1»").arg(*pdf));
        }
    } else {
        WritePngs(doc.layout, first, last, zoom, *png);
    }
    return tooldoc::ExitStatus();
}

// Last is the line's final character, hence the + 1 for the end of the range. A line that isn't a
// text line gives an empty string.
QString LineText(const TMvParagraph& paragraph, int line) {
    const auto* text = dynamic_cast<const TMvTextLineFormat*>(&paragraph.Line(line));
    return text ? paragraph.GetText(text->First, text->Last + 1) : QString();
}

// top: from the paper's top edge, twips.
QJsonObject LineJson(const TMvPage& page, const TMvPlacedLine& placed) {
    const TMvLineFormat& format = placed.paragraph->Line(placed.line);
    QJsonObject line{{QStringLiteral("paragraph"), placed.paragraph->Index()},
                     {QStringLiteral("line"), placed.line},
                     {QStringLiteral("top"), page.Geometry.text.top + placed.y},
                     {QStringLiteral("height"), format.Height}};
    // A table row gets "row" and a text line gets "text", never both. DocPages tells the two apart
    // by the presence of "row" when it prints.
    if (const auto* row = dynamic_cast<const TMvTableLineFormat*>(&format)) {
        line.insert(QStringLiteral("row"), row->Row);
        if (!row->IsWholeRow()) {
            line.insert(QStringLiteral("slice"), row->Slice);  // a row cut by pages
        }
    } else {
        line.insert(QStringLiteral("text"), LineText(*placed.paragraph, placed.line));
    }
    return line;
}

// The main-text paragraphs with a line on the page, in order, each once.
QJsonArray PageParagraphs(const TMvPage& page) {
    QJsonArray paragraphs;
    for (const TMvPlacedLine& placed : page.Lines) {
        const int index = placed.paragraph->Index();
        // Compares only with the last index added, which is enough because a paragraph's lines
        // follow one another: lines of paragraphs 4, 4, 5, 5 give [4, 5].
        if (paragraphs.isEmpty() || paragraphs.last().toInt() != index) {
            paragraphs.append(index);
        }
    }
    return paragraphs;
}

// A header's or footer's paragraphs as a page shows them: page-number fields with the page's
// numbers, a table as "<table>".
QJsonArray MarginTexts(const TMvTextStorage& text, int pageNumber, int pageCount) {
    // One entry for each paragraph, so an empty one still appears as an empty string and positions
    // are kept.
    QJsonArray paragraphs;
    for (int i = 0; i < text.MainCount(); ++i) {
        const auto* paragraph = dynamic_cast<const TMvTextParagraph*>(text.Paragraphs(i));
        if (!paragraph) {
            paragraphs.append(QStringLiteral("<table>"));
            continue;
        }
        QString shown;
        // Stops before the paragraph mark. It goes character by character because a page-number
        // field sits in the text as an object at a character's place, and its shown text depends
        // on the page. Characters of other objects are copied as they are stored.
        for (int k = 0; k < paragraph->ParagraphMarkOffset(); ++k) {
            if (const auto* field =
                    dynamic_cast<const TMvPageFieldObject*>(paragraph->ObjectOfChar(k))) {
                shown += field->TextOnPage(pageNumber, pageCount);
            } else {
                shown += paragraph->Chars().at(k);
            }
        }
        paragraphs.append(shown);
    }
    return paragraphs;
}

// Builds the complete JSON description first, whichever output was asked for. The text listing
// then reads its values back from those objects, so a key renamed here or in LineJson must be
// renamed in the listing below too.
int DocPages(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const bool showHidden = args.TakeFlag(QStringLiteral("--show-hidden"));
    const QString path = args.Positional(1).first();
    tooldoc::RequireGui();
    LaidOutDocument doc(path, showHidden);
    const int count = doc.layout.PageCount();
    QJsonArray pages;
    for (int i = 0; i < count; ++i) {
        const TMvPage& page = doc.layout.Pages(i);
        QJsonArray lines;
        for (const TMvPlacedLine& placed : page.Lines) {
            lines.append(LineJson(page, placed));
        }
        QJsonObject shown{{QStringLiteral("width"), page.Geometry.paperWidth},
                          {QStringLiteral("height"), page.Geometry.paperHeight},
                          {QStringLiteral("paragraphs"), PageParagraphs(page)},
                          {QStringLiteral("lines"), lines}};
        // The key is left out when the page has no header, and the footer is treated alike. Page
        // numbers are passed from 1, with the total beside them.
        if (page.Header) {
            shown.insert(QStringLiteral("header"), MarginTexts(*page.Header, i + 1, count));
        }
        if (page.Footer) {
            shown.insert(QStringLiteral("footer"), MarginTexts(*page.Footer, i + 1, count));
        }
        pages.append(shown);
    }
    if (json) {
        PrintJson(QJsonDocument(
            QJsonObject{{QStringLiteral("pageCount"), count}, {QStringLiteral("pages"), pages}}));
        return tooldoc::ExitStatus();
    }
    PrintLine(QStringLiteral("Pages: %1").arg(count));
    for (int i = 0; i < count; ++i) {
        const QJsonObject page = pages[i].toObject();
        const QJsonArray paragraphs = page.value(QStringLiteral("paragraphs")).toArray();
        // Shows only the first and last index: [4, 5, 6] prints as "paragraphs 4-6" and a single
        // paragraph 4 as "paragraphs 4-4".
        const QString held = paragraphs.isEmpty() ? QStringLiteral("no paragraphs")
                                                  : QStringLiteral("paragraphs %1-%2")
                                                        .arg(paragraphs.first().toInt())
                                                        .arg(paragraphs.last().toInt());
        PrintLine(QStringLiteral("Page %1: %2x%3 twips, %4, %5 line(s)")
                      .arg(i + 1)
                      .arg(page.value(QStringLiteral("width")).toInt())
                      .arg(page.value(QStringLiteral("height")).toInt())
                      .arg(held)
                      .arg(page.value(QStringLiteral("lines")).toArray().size()));
        // A missing key yields an empty array, so a page without a header or footer prints nothing
        // for it.
        for (const QString& key : {QStringLiteral("header"), QStringLiteral("footer")}) {
            for (const QJsonValue& value : page.value(key).toArray()) {
                PrintLine(QStringLiteral("  %1: \"%2\"").arg(key, value.toString()));
            }
        }
        for (const QJsonValue& value : page.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            // For a row cut by pages the slice number appears only in the JSON, not in this line.
            const QString what = line.contains(QStringLiteral("row"))
                                     ? QStringLiteral("row %1").arg(line.value(u"row").toInt())
                                     : QStringLiteral("\"%1\"").arg(line.value(u"text").toString());
            // The document's own text is substituted last, so a "%1" inside it is printed
            // unchanged.
            PrintLine(QStringLiteral("  %1.%2 at %3, height %4: %5")
                          .arg(line.value(u"paragraph").toInt())
                          .arg(line.value(u"line").toInt())
                          .arg(line.value(u"top").toInt())
                          .arg(line.value(u"height").toInt())
                          .arg(what));
        }
    }
    return tooldoc::ExitStatus();
}

// The final true, here and for doc pages, sets drawsPages: both lay out text and need the GUI
// application.
const RegisterToolCommand docRender(
    {QStringLiteral("doc render"),
     QStringLiteral("FILE (--pdf OUT.pdf | --png DIR) [--zoom PERCENT] [--pages A-B] "
                    "[--show-hidden]"),
     QStringLiteral("lay out an editor document (.mvd or .rtf) into pages and draw them as a PDF "
                    "or as PNG images, one a page; hidden text as printed, left out unless "
                    "--show-hidden"),
     DocRender, true});

const RegisterToolCommand docPages({QStringLiteral("doc pages"),
                                    QStringLiteral("FILE [--json] [--show-hidden]"),
                                    QStringLiteral("lay out an editor document (.mvd or .rtf) "
                                                   "and list its pages and the lines on them"),
                                    DocPages, true});

}  // namespace

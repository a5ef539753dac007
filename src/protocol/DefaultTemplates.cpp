#include "protocol/DefaultTemplates.h"

#include <QStringList>
#include <vector>

#include "core/Error.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/PageField.h"
#include "editor/model/document/Paper.h"
#include "editor/model/document/Paragraph.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/document/Units.h"
#include "editor/model/operations/Formatting.h"
#include "editor/objects/ReproductingObject.h"
#include "protocol/TavrinEditObject.h"

namespace defaulttemplates {

namespace {

// How a paragraph of a template looks.
enum class Look {
    Court,        // the court's name: centred, bold
    Title,        // the document's title: centred, bold, larger
    Centred,      // centred body text
    Body,         // justified body text
    Heading,      // a section heading: bold, space above
    Item,         // an indented line of a list (court, participants)
    JournalHead,  // a caption of the journal table's header row: bold
    JournalRow,   // a cell of the journal table's entry row
    Closing,      // closing remarks: justified, space above
    Signature,    // a signature line: space above
};

// The journal table's columns (twips): time, action with its note, participant; together the
// text width of an A4 page between the template's margins.
constexpr int TimeColumn = 1134;
constexpr int ActionColumn = 5387;
constexpr int ActorColumn = 2834;
// The text of a journal cell keeps this far from the cell's borders.
constexpr int CellIndent = 57;

struct Field {
    int offset;
    QString name;
    QString prefix;  // printed only with a value
};

// One paragraph as written: its text, the bold stretches and the fields in it.
struct Line {
    Look look;
    QString text;
    std::vector<std::pair<int, int>> bold;
    std::vector<Field> fields;
    bool region = false;  // the whole paragraph repeats once per datum
};

// "**bold**" marks bold text, "{NAME}" a field bound to NAME, "{NAME|PREFIX}" one whose
// prefix is PREFIX.
Line Parse(Look look, const QString& markup, bool region) {
    Line line{look, {}, {}, {}, region};
    int boldFrom = -1;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        if (markup.mid(i, 2) == QLatin1String("**")) {
            const int at = static_cast<int>(line.text.size());
            if (boldFrom < 0) {
                boldFrom = at;
            } else {
                line.bold.emplace_back(boldFrom, at);
                boldFrom = -1;
            }
            ++i;
        } else if (markup.at(i) == u'{') {
            const qsizetype end = markup.indexOf(u'}', i);
            const QStringList parts = markup.mid(i + 1, end - i - 1).split(u'|');
            line.fields.push_back({static_cast<int>(line.text.size()), parts.at(0),
                                   parts.value(1)});
            i = end;
        } else {
            line.text += markup.at(i);
        }
    }
    return line;
}

void SetFont(TMvCharStyle& style, int points, bool bold) {
    style.SetFontName(QStringLiteral("Times New Roman"));
    style.SetHeight(points);
    style.SetBold(bold);
}

void SetParagraphLook(TMvParagraphStyle& style, Look look) {
    style.SetAlignment(paLeft);
    style.SetInt(spFirstIndent, 0);
    style.SetInt(spLeftIndent, 0);
    style.SetInt(spSpaceBefore, 0);
    style.SetInt(spSpaceAfter, 40);
    switch (look) {
    case Look::Court:
    case Look::Centred:
        style.SetAlignment(paCenter);
        break;
    case Look::Title:
        style.SetAlignment(paCenter);
        style.SetInt(spSpaceBefore, 240);
        style.SetInt(spSpaceAfter, 240);
        break;
    case Look::Body:
        style.SetAlignment(paJustify);
        break;
    case Look::Heading:
        style.SetInt(spSpaceBefore, 160);
        style.SetInt(spSpaceAfter, 80);
        style.SetInt(spKeepWithNext, 1);
        break;
    case Look::Item:
        style.SetInt(spLeftIndent, 567);
        break;
    case Look::JournalHead:
    case Look::JournalRow:
        style.SetInt(spLeftIndent, CellIndent);
        style.SetInt(spRightIndent, CellIndent);
        style.SetInt(spSpaceBefore, 20);
        style.SetInt(spSpaceAfter, 20);
        break;
    case Look::Closing:
        // The closing remarks stand whole on the page of the signatures that follow them.
        style.SetAlignment(paJustify);
        style.SetInt(spSpaceBefore, 160);
        style.SetInt(spKeepTogether, 1);
        style.SetInt(spKeepWithNext, 1);
        break;
    case Look::Signature:
        style.SetInt(spKeepWithNext, 1);
        style.SetInt(spSpaceBefore, 240);
        style.SetTab(3900, 0, QChar());
        style.SetTab(5900, 0, QChar());
        break;
    }
}

int FontSize(Look look) {
    switch (look) {
    case Look::Title:
        return 14;
    case Look::JournalHead:
    case Look::JournalRow:
        return 10;
    default:
        return 12;
    }
}

bool AllBold(Look look) {
    return look == Look::Court || look == Look::Title || look == Look::Heading ||
           look == Look::JournalHead;
}

// Gives a paragraph holding a line's text the line's look, bold stretches and fields.
void Dress(TMvTextStorage& document, TMvTextParagraph& paragraph, const Line& line) {
    TMvSelection whole;
    whole.Set(&paragraph, 0, &paragraph, paragraph.ParagraphMarkOffset());
    TMvParagraphStyle look;
    SetParagraphLook(look, line.look);
    mvformat::SetParagraphStyle(document, whole, look);
    const int size = FontSize(line.look);
    TMvCharStyle font;
    SetFont(font, size, AllBold(line.look));
    document.SetCharStyle(paragraph, 0, paragraph.ParagraphMarkOffset() + 1, font);
    TMvCharStyle bold;
    SetFont(bold, size, true);
    for (const auto& [from, to] : line.bold) {
        document.SetCharStyle(paragraph, from, to, bold);
    }
    // From the last field on, so that the places before stay where they are.
    for (auto field = line.fields.rbegin(); field != line.fields.rend(); ++field) {
        auto* object = static_cast<TTavrinEditObject*>(document.InsertObjectAt(
            std::make_unique<TTavrinEditObject>(), TMvPosition(&paragraph, field->offset)));
        object->SetGrName(field->name);
        object->SetPrefix(field->prefix);
    }
}

// The journal as a table: a header row of bold captions, repeated on every page, and one entry
// row, a region over the row: the time, the action with its note on a line of its own under it
// (printed only when there is one), and the participant.
void WriteJournal(TMvTextStorage& document, TMvParagraph& after) {
    TMvTableParagraph* table = document.InsertTable(TMvPosition(&after, 0), 3, TimeColumn, 2);
    table->SetColumnWidth(1, ActionColumn);
    table->SetColumnWidth(2, ActorColumn);
    table->SetHeaderRowCount(1);
    table->SetKeepRows(true);  // an entry is never split between pages
    const std::vector<Line> cells = {
        Parse(Look::JournalHead, QStringLiteral("Час"), false),
        Parse(Look::JournalHead, QStringLiteral("Дія, примітки"), false),
        Parse(Look::JournalHead, QStringLiteral("Учасник"), false),
        Parse(Look::JournalRow, QStringLiteral("{STRING_SNDTIME}"), false),
        Parse(Look::JournalRow, QStringLiteral("{STRING_SNDACTION}{STRING_SNDCOMMENT|\u000B}"),
              false),
        Parse(Look::JournalRow, QStringLiteral("{STRING_SESSIONMEMBER}"), false),
    };
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        auto& paragraph = static_cast<TMvTextParagraph&>(*table->CellAt(i / 3, i % 3)->First());
        document.InsertText(TMvPosition(&paragraph, 0), cells.at(static_cast<size_t>(i)).text);
        Dress(document, paragraph, cells.at(static_cast<size_t>(i)));
    }
    auto& first = static_cast<TMvTextParagraph&>(*table->CellAt(1, 0)->First());
    auto region = std::make_unique<TMvReproductingObject>();
    region->SetTableRow(true);
    document.InsertObjectAround(std::move(region), TMvPosition(&first, 0),
                                TMvPosition(&first, first.ParagraphMarkOffset()));
}

// Writes the lines into a new document: the text, its look, the fields, then the regions
// around the paragraphs that repeat.
// The footer of every page: "Сторінка N з M", centred, with the page's number and the number of
// pages as page-number fields.
void WriteFooter(TMvSection& section) {
    auto footer = std::make_unique<TMvTextStorage>();
    auto& paragraph = static_cast<TMvTextParagraph&>(*footer->Paragraphs(0));
    const QChar field = mvunits::ObjectPlaceholder;
    footer->InsertText(TMvPosition(&paragraph, 0),
                       QStringLiteral("Сторінка %1 з %2").arg(field).arg(field));
    Dress(*footer, paragraph, Line{Look::Centred, paragraph.Chars(), {}, {}, false});
    TMvCharStyle font;
    SetFont(font, 10, false);
    footer->SetCharStyle(paragraph, 0, paragraph.ParagraphMarkOffset() + 1, font);
    for (const auto kind : {TMvPageFieldObject::fkNumPages, TMvPageFieldObject::fkPage}) {
        const int at = kind == TMvPageFieldObject::fkPage
                           ? static_cast<int>(paragraph.Chars().indexOf(field))
                           : static_cast<int>(paragraph.Chars().lastIndexOf(field));
        auto object = std::make_unique<TMvPageFieldObject>();
        object->SetFieldKind(kind);
        object->SetResult(QStringLiteral("1"));
        footer->InsertObjectAround(std::move(object), TMvPosition(&paragraph, at),
                                   TMvPosition(&paragraph, at + 1));
    }
    section.SetHeaderFooter(hfFooter, std::move(footer));
}

std::unique_ptr<TMvTextStorage> Write(const std::vector<Line>& lines, int journalAfter) {
    protocolclasses::RegisterClasses();
    auto document = std::make_unique<TMvTextStorage>();
    TMvSection& section = *document->Sections(0);
    section.SetPaperSize(psA4);
    section.SetLeftMargin(1701);
    section.SetRightMargin(850);
    section.SetTopMargin(1134);
    section.SetBottomMargin(1134);
    WriteFooter(section);
    QStringList texts;
    for (const Line& line : lines) {
        texts << line.text;
    }
    document->InsertText(TMvPosition(document->Paragraphs(0), 0),
                         texts.join(QStringLiteral("\r\n")));
    for (int p = 0; p < static_cast<int>(lines.size()); ++p) {
        Dress(*document, static_cast<TMvTextParagraph&>(*document->Paragraphs(p)),
              lines.at(static_cast<size_t>(p)));
    }
    for (int p = 0; p < static_cast<int>(lines.size()); ++p) {
        if (!lines.at(static_cast<size_t>(p)).region) {
            continue;
        }
        // The paragraph's text repeats once per datum, each row a line of its own (a line
        // break between two rows, as the kit gives a region placed at a paragraph's end).
        auto* paragraph = static_cast<TMvTextParagraph*>(document->Paragraphs(p));
        auto* region = static_cast<TMvReproductingObject*>(document->InsertObjectAround(
            std::make_unique<TMvReproductingObject>(), TMvPosition(paragraph, 0),
            TMvPosition(paragraph, paragraph->ParagraphMarkOffset())));
        region->SetSeparator(QString(u'\u000B'));
    }
    WriteJournal(*document, *document->Paragraphs(journalAfter));
    document->SetModified(0, 0);
    return document;
}

// What sets one kind of case apart in its protocol.
struct Kind {
    QString caseLine;          // the case and its description
    bool judges;               // a collegial court: judges' rows
    bool assessors;            // assessors' rows
    QString closing;           // the closing remarks
};

Kind KindOf(int trialType) {
    const QString remarks = QStringLiteral(
        "Під час судового засідання здійснювалося повне фіксування його ходу технічними "
        "засобами. Учасники справи мають право ознайомитися з протоколом і технічним записом "
        "судового засідання та протягом десяти днів з дня його підписання подати письмові "
        "зауваження щодо їх неправильності або неповноти.");
    switch (trialType) {
    case 1:
        return {QStringLiteral("**Кримінальне провадження** за обвинуваченням {STRING_ZAPOZOVOM}"),
                true, true,
                QStringLiteral("Під час судового засідання здійснювалося фіксування кримінального "
                               "провадження технічними засобами. Учасники судового провадження "
                               "мають право ознайомитися з журналом судового засідання, "
                               "технічним записом і подати на них письмові зауваження протягом "
                               "семи днів з дня їх виготовлення.")};
    case 2:
        return {QStringLiteral("**Цивільна справа** за позовом {STRING_ZAPOZOVOM}"), true, true,
                remarks};
    case 3:
        return {QStringLiteral("**Адміністративна справа** за позовом {STRING_ZAPOZOVOM}"), true,
                false, remarks};
    case 4:
        return {QStringLiteral("**Справа про адміністративне правопорушення** щодо "
                               "{STRING_ZAPOZOVOM}"),
                false, false,
                QStringLiteral("Розгляд справи фіксувався технічними засобами. Особа, яка "
                               "притягається до адміністративної відповідальності, та інші "
                               "учасники мають право ознайомитися з протоколом судового "
                               "засідання і технічним записом.")};
    case 5:
        return {QStringLiteral("**Справа окремого провадження** за заявою {STRING_ZAPOZOVOM}"),
                true, true, remarks};
    default:
        throw EError(QStringLiteral("no default template for trial type %1").arg(trialType));
    }
}

}  // namespace

int Count() {
    return 5;
}

std::unique_ptr<TMvTextStorage> Build(int trialType) {
    const Kind kind = KindOf(trialType);
    std::vector<Line> lines;
    // A region's row starts with a space before its first field: a row's copies then keep
    // their first field (a field at the very start of a row goes to the row before when a
    // row is added).
    const auto add = [&lines](Look look, const QString& markup, bool region = false) {
        lines.push_back(Parse(look, region ? u' ' + markup : markup, region));
    };
    // The court as the computer's settings name it; its address, when set, on a line below.
    add(Look::Court, QStringLiteral("{STRING_COURT}{STRING_COURTADDRESS|\u000B}"));
    add(Look::Title, QStringLiteral("ПРОТОКОЛ СУДОВОГО ЗАСІДАННЯ"));
    add(Look::Centred, QStringLiteral("Справа № {STRING_CAUSENUMBER}"));
    add(Look::Body, QStringLiteral("**Дата засідання:** {DATE_DOCDATE}"));
    // The hearing's start and end: the times of its journal's first and last entries.
    add(Look::Body, QStringLiteral("**Засідання розпочато о** {STRING_STARTTIME}**, закінчено о** "
                                   "{STRING_ENDTIME}"));
    add(Look::Body, QStringLiteral("**Місце:** зала судових засідань № "
                                   "{STRING_NUMERZALAZASEDANIYA}{STRING_CITY|, }"));
    add(Look::Body, QStringLiteral("**Носій технічного запису:** компакт-диск № "
                                   "{STRING_CDNUMBER}"));
    add(Look::Body, kind.caseLine);
    // The court's members with their roles written as the participants' are, capitalised.
    add(Look::Heading, QStringLiteral("Склад суду"));
    add(Look::Item, QStringLiteral(" Головуючий суддя — {STRING_PresidingJudge}"));
    if (kind.judges) {
        add(Look::Item, QStringLiteral("{STRING_Judge|Суддя — }"), true);
    }
    if (kind.assessors) {
        add(Look::Item, QStringLiteral("{STRING_Zasidatel|Народний засідатель — }"), true);
    }
    add(Look::Item, QStringLiteral(" Секретар судового засідання — {STRING_Secretary}"));
    add(Look::Heading, QStringLiteral("Учасники судового процесу"));
    add(Look::Item, QStringLiteral("{STRING_MEMBERTYPE} — {STRING_MEMBERNAME}"), true);
    add(Look::Heading, QStringLiteral("Хід судового засідання"));
    const int journalAfter = static_cast<int>(lines.size()) - 1;
    add(Look::Closing, kind.closing);
    add(Look::Signature, QStringLiteral("Головуючий суддя\t____________\t{STRING_PresidingJudge}"));
    add(Look::Signature,
        QStringLiteral("Секретар судового засідання\t____________\t{STRING_Secretary}"));
    // Written as a template, the last paragraph keeps only its style name: the signatures
    // are not the last.
    add(Look::Body, QString());
    return Write(lines, journalAfter);
}

}  // namespace defaulttemplates

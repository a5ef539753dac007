// The default catalogue's protocol templates: each shipped file is what the generator writes,
// and each filled from a hearing holds the hearing's header, court, participants and every
// journal entry in order, with nothing of a field left unfilled but what the hearing lacks.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/io/RtfFilter.h"
#include "editor/model/Printers.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/PageField.h"
#include "editor/model/document/TextStorage.h"
#include "protocol/DefaultTemplates.h"
#include "protocol/ProtocolMerge.h"
#include "protocol/TemplateChecks.h"

namespace {

// The directory macro has to expand to a string literal, since it is joined to the file name at
// compile time. Type 2 gives shablon2.rtf in that directory.
QString ShippedTemplate(int trialType) {
    return QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon%1.rtf").arg(trialType);
}

// A file that cannot be opened and an empty file both come back as an empty array, so a caller has
// to check for emptiness before it compares contents. Otherwise two failed reads would count as
// equal.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds each type afresh, saves it to a temporary folder and compares the bytes with the shipped
// copy. A change to the generator that alters its output therefore has to come with regenerated
// template files. Types are numbered from 1 to Count() inclusive.
TEST(DefaultTemplates, ShippedFilesAreWhatTheGeneratorWrites) {
    QTemporaryDir dir;
    for (int type = 1; type <= defaulttemplates::Count(); ++type) {
        const QString path = dir.filePath(QStringLiteral("t%1.rtf").arg(type));
        ASSERT_TRUE(protocoltemplate::SaveTemplate(*defaulttemplates::Build(type), path));
        const QByteArray shipped = Read(ShippedTemplate(type));
        ASSERT_FALSE(shipped.isEmpty()) << type;
        // Comparing inside EXPECT_TRUE keeps the bytes of both files out of the failure message,
        // and the loop goes on, so one run names each type that differs.
        EXPECT_TRUE(shipped == Read(path))
            << "data/Templates/shablon" << type
            << ".rtf differs: run tavrin-tool protocol default-template " << type;
    }
    // The two numbers just outside the valid range, one below the first type and one above the
    // last, must throw rather than give a document.
    EXPECT_THROW(defaulttemplates::Build(0), EError);
    EXPECT_THROW(defaulttemplates::Build(defaulttemplates::Count() + 1), EError);
}

// A hearing of two judges, an assessor, two other participants and three entries.
std::unique_ptr<TMeeting> Hearing() {
    auto meeting = std::make_unique<TMeeting>();
    TMeeting& m = *meeting;
    m.CaseNumber = QStringLiteral("757/1/26");
    m.CaseDescription = QStringLiteral("Мельника І.І. до Коваля П.П. про стягнення боргу");
    m.ArchiveSerial = QStringLiteral("CD-77");
    m.RoomNumber = QStringLiteral("12");
    // The pairs hold role first and name second, while TActor takes the name first, so the loop
    // below swaps them. The order matters: the tests look for these people in the filled text in
    // this sequence.
    const std::pair<const char*, const char*> actors[] = {
        {"Головуючий суддя", "Бойко Ганна"},       {"Суддя", "Мирон Юрій"},
        {"Суддя", "Сидоренко Ольга"},              {"Народний засідатель", "Гуляк Роман"},
        {"Секретар судового засідання", "Тарас Ліна"}, {"Позивач", "Мельник Іван"},
        {"Відповідач", "Коваль Петро"},
    };
    for (const auto& [role, name] : actors) {
        m.AddActor(std::make_unique<TActor>(QString::fromUtf8(name), QString::fromUtf8(role)));
    }
    // Only the middle entry has a comment, so a journal cell is tried both with and without a
    // second line.
    const std::pair<const char*, const char*> entries[] = {
        {"Відкриття судового засідання", ""},
        {"Пояснення позивача", "Наполягає на позові"},
        {"Закриття судового засідання", ""},
    };
    for (const auto& [action, comment] : entries) {
        auto label = std::make_unique<TTimeLabel>();
        label->Action = QString::fromUtf8(action);
        // The short form with its full stop does not occur inside "Бойко Ганна", so counting it
        // counts journal entries and not the header or the signatures.
        label->Actor = QStringLiteral("Бойко Г.");
        label->Comment = QString::fromUtf8(comment);
        m.AddLabel(std::move(label));
    }
    return meeting;
}

// The filled protocol's text as "Зберегти як текст" keeps it: the fields' text as plain text.
QString PlainText(TMvTextStorage& protocol) {
    std::unique_ptr<TMvTextStorage> copy = protocolmerge::TextCopy(protocol);
    return copy->GetText(copy->SelectAll());
}

TEST(DefaultTemplates, EachFilledFromAHearingHoldsItsDataInOrder) {
    const std::unique_ptr<TMeeting> hearing = Hearing();
    for (int type = 1; type <= defaulttemplates::Count(); ++type) {
        std::unique_ptr<TMvTextStorage> protocol =
            protocolmerge::LoadProtocol(ShippedTemplate(type));
        // Messages from filling are gathered here and checked after the call, so a failure shows
        // them together, one to a line.
        QStringList failures;
        protocolmerge::FillProtocol(*protocol, protocolmerge::ProtocolDataOf(*hearing, {}),
                                    [&](const QString& m) { failures << m; });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        const QString text = PlainText(*protocol);
        // Type 4 has a single judge; 3 and 4 have no assessors.
        QStringList wanted = {"757/1/26", "№ 12", "CD-77", "Мельника І.І. до Коваля П.П.",
                              "Головуючий суддя — Бойко Ганна"};
        if (type != 4) {
            wanted << "Суддя — Мирон Юрій" << "Суддя — Сидоренко Ольга";
        }
        if (type != 3 && type != 4) {
            wanted << "Народний засідатель — Гуляк Роман";
        }
        // The last three pieces repeat names found earlier. As the search has by then passed the
        // closing entry, they can match only the signatures after the journal.
        wanted << "Секретар судового засідання — Тарас Ліна"
               << "Позивач — Мельник Іван" << "Відповідач — Коваль Петро"
               << "Відкриття судового засідання" << "Пояснення позивача"
               << "Наполягає на позові" << "Закриття судового засідання"
               << "Головуючий суддя" << "Бойко Ганна" << "Тарас Ліна";
        // Each search starts where the previous match ended, so a piece that stands only before
        // that point counts as missing.
        qsizetype at = 0;
        for (const QString& piece : wanted) {
            const qsizetype found = text.indexOf(piece, at);
            // indexOf gives -1 when nothing is found. The test has to stop here, because the next
            // start position is computed from this result.
            ASSERT_GE(found, 0) << "type " << type << ": \"" << piece.toStdString()
                                << "\" missing or out of order in\n"
                                << text.toStdString();
            at = found + piece.size();
        }
        // Every field of the template took its datum: no row of a region is left unfilled.
        EXPECT_EQ(text.count(QStringLiteral("Бойко Г.")), 3) << type;
    }
}

// The main text of the filled protocol's text copy from the paragraph `from` on: a text
// paragraph as its text, a table row as its cells' texts joined by " | ".
QStringList MainTextFrom(TMvTextStorage& protocol, const QString& from) {
    std::unique_ptr<TMvTextStorage> copy = protocolmerge::TextCopy(protocol);
    QStringList out;
    bool started = false;
    for (int i = 0; i < copy->MainCount(); ++i) {
        const TMvParagraph* p = copy->Paragraphs(i);
        const auto* table = dynamic_cast<const TMvTableParagraph*>(p);
        if (!table) {
            // Stopping at the paragraph mark leaves it out of the text, so the comparison with
            // `from` is an exact match of the whole paragraph.
            const QString text = p->GetText(0, p->ParagraphMarkOffset());
            // Once set, the flag stays set, and the matching paragraph itself is included. If no
            // paragraph matches, the result is an empty list.
            started = started || text == from;
            if (started) {
                out << text;
            }
            continue;
        }
        // Tables standing before the starting paragraph are skipped by the loop condition.
        for (int r = 0; started && r < table->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->ColumnCount(); ++c) {
                const TMvParagraph* q = table->CellAt(r, c)->First();
                cells << q->GetText(0, q->ParagraphMarkOffset());
            }
            // With one header row, row 0 gets the prefix and rows from 1 on do not.
            out << (table->HeaderRowCount() > r ? QStringLiteral("header: ") : QString()) +
                       cells.join(QStringLiteral(" | "));
        }
    }
    return out;
}

// Every page says its number and the number of pages in its footer, and the closing remarks go
// to the page of the signatures, whole.
TEST(DefaultTemplates, PagesAreNumberedAndTheClosingStaysWithTheSignatures) {
    for (int type = 1; type <= defaulttemplates::Count(); ++type) {
        SCOPED_TRACE(type);
        const std::unique_ptr<TMvTextStorage> document = defaulttemplates::Build(type);
        const TMvTextStorage* footer = document->Sections(0)->HeaderFooter(hfFooter);
        ASSERT_NE(footer, nullptr);
        std::vector<TMvPageFieldObject::Kind> kinds;
        for (int i = 0; i < footer->ObjectCount(); ++i) {
            if (const auto* field = dynamic_cast<const TMvPageFieldObject*>(footer->Objects(i))) {
                kinds.push_back(field->FieldKind());
            }
        }
        // Comparing whole vectors checks number and order together: exactly one page number,
        // followed by exactly one page count.
        EXPECT_EQ(kinds, (std::vector{TMvPageFieldObject::fkPage, TMvPageFieldObject::fkNumPages}));
        int kept = 0;
        for (int p = 0; p < document->MainCount(); ++p) {
            const TMvParagraphStyle& style = *document->Paragraphs(p)->Style();
            // A paragraph counts only when it has both flags: one ties it to the paragraph after
            // it, the other keeps its own lines on one page.
            kept += style.GetFlag(spKeepWithNext) && style.GetFlag(spKeepTogether);
        }
        EXPECT_EQ(kept, 1);  // the closing remarks
    }
}

TEST(DefaultTemplates, TheJournalIsATableOfAHeaderRowAndARowPerEntry) {
    const std::unique_ptr<TMeeting> hearing = Hearing();
    std::unique_ptr<TMvTextStorage> protocol = protocolmerge::LoadProtocol(ShippedTemplate(2));
    protocolmerge::FillProtocol(*protocol, protocolmerge::ProtocolDataOf(*hearing, {}), {});
    // Five lines are the heading, the header row and one row for each of the three entries.
    const QStringList journal =
        MainTextFrom(*protocol, QStringLiteral("Хід судового засідання")).mid(0, 5);
    // The entries were given no times of their own, so the expected ones are taken from the
    // hearing. The size check below guards the indexing.
    const QStringList times = protocolmerge::SplitLines(hearing->JournalTexts().Times);
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(journal.join(u'\n').toStdString(),
              QStringList({QStringLiteral("Хід судового засідання"),
                           QStringLiteral("header: Час | Дія, примітки | Учасник"),
                           times[0] + QStringLiteral(" | Відкриття судового засідання | Бойко Г."),
                           times[1] + QStringLiteral(" | Пояснення позивача\u000BНаполягає на "
                                                     "позові | Бойко Г."),
                           times[2] + QStringLiteral(" | Закриття судового засідання | Бойко Г.")})
                  .join(u'\n')
                  .toStdString());
}

// A hearing of the presiding judge and the secretary only, without entries: the regions left
// empty leave no line behind, the journal keeps its header row.
TEST(DefaultTemplates, RegionsLeftEmptyLeaveNoLineInThePrintedProtocol) {
    TMeeting hearing;
    hearing.AddActor(std::make_unique<TActor>(QStringLiteral("Бойко Ганна"),
                                              QStringLiteral("Головуючий суддя")));
    hearing.AddActor(std::make_unique<TActor>(QStringLiteral("Тарас Ліна"),
                                              QStringLiteral("Секретар судового засідання")));
    std::unique_ptr<TMvTextStorage> protocol = protocolmerge::LoadProtocol(ShippedTemplate(2));
    protocolmerge::FillProtocol(*protocol, protocolmerge::ProtocolDataOf(hearing, {}), {});
    const QStringList text = MainTextFrom(*protocol, QStringLiteral("Склад суду"));
    // Index 6 is read next, so the list must reach it: 0 is the heading, 1 and 2 the two people, 3
    // the participants' heading, 4 the journal's heading, 5 its header row and 6 the closing
    // remarks. A blank line left by an empty region would shift these positions.
    ASSERT_GE(text.size(), 7);
    EXPECT_TRUE(text[6].startsWith(QStringLiteral("Під час судового засідання")))
        << text[6].toStdString();
    EXPECT_EQ(
        text.mid(0, 6).join(u'\n').toStdString(),
        QStringList(
            {QStringLiteral("Склад суду"), QStringLiteral(" Головуючий суддя — Бойко Ганна"),
             QStringLiteral(" Секретар судового засідання — Тарас Ліна"),
             QStringLiteral("Учасники судового процесу"), QStringLiteral("Хід судового засідання"),
             QStringLiteral("header: Час | Дія, примітки | Учасник")})
            .join(u'\n')
            .toStdString());
}

}  // namespace

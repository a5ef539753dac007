// The default catalogue's protocol templates: each shipped file is what the generator writes,
// and each filled from a hearing holds the hearing's header, court, participants and every
// journal entry in order, with nothing of a field left unfilled but what the hearing lacks.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/io/RtfFilter.h"
#include "editor/model/Printers.h"
#include "editor/model/document/TextStorage.h"
#include "protocol/DefaultTemplates.h"
#include "protocol/ProtocolMerge.h"
#include "protocol/TemplateChecks.h"

namespace {

QString ShippedTemplate(int trialType) {
    return QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon%1.rtf").arg(trialType);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DefaultTemplates, ShippedFilesAreWhatTheGeneratorWrites) {
    QTemporaryDir dir;
    for (int type = 1; type <= defaulttemplates::Count(); ++type) {
        const QString path = dir.filePath(QStringLiteral("t%1.rtf").arg(type));
        ASSERT_TRUE(protocoltemplate::SaveTemplate(*defaulttemplates::Build(type), path));
        const QByteArray shipped = Read(ShippedTemplate(type));
        ASSERT_FALSE(shipped.isEmpty()) << type;
        EXPECT_TRUE(shipped == Read(path))
            << "data/Templates/shablon" << type
            << ".rtf differs: run tavrin-tool protocol default-template " << type;
    }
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
    const std::pair<const char*, const char*> actors[] = {
        {"Головуючий суддя", "Бойко Ганна"},       {"Суддя", "Мирон Юрій"},
        {"Суддя", "Сидоренко Ольга"},              {"Народний засідатель", "Гуляк Роман"},
        {"Секретар судового засідання", "Тарас Ліна"}, {"Позивач", "Мельник Іван"},
        {"Відповідач", "Коваль Петро"},
    };
    for (const auto& [role, name] : actors) {
        m.AddActor(std::make_unique<TActor>(QString::fromUtf8(name), QString::fromUtf8(role)));
    }
    const std::pair<const char*, const char*> entries[] = {
        {"Відкриття судового засідання", ""},
        {"Пояснення позивача", "Наполягає на позові"},
        {"Закриття судового засідання", ""},
    };
    for (const auto& [action, comment] : entries) {
        auto label = std::make_unique<TTimeLabel>();
        label->Action = QString::fromUtf8(action);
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
        QStringList failures;
        protocolmerge::FillProtocol(*protocol, protocolmerge::ProtocolDataOf(*hearing, {}),
                                    [&](const QString& m) { failures << m; });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        const QString text = PlainText(*protocol);
        // Type 4 has a single judge; 3 and 4 have no assessors.
        QStringList wanted = {"757/1/26", "№ 12", "CD-77", "Мельника І.І. до Коваля П.П.",
                              "головуючий суддя — Бойко Ганна"};
        if (type != 4) {
            wanted << "суддя — Мирон Юрій" << "суддя — Сидоренко Ольга";
        }
        if (type != 3 && type != 4) {
            wanted << "народний засідатель — Гуляк Роман";
        }
        wanted << "секретар судового засідання — Тарас Ліна"
               << "Позивач — Мельник Іван" << "Відповідач — Коваль Петро"
               << "Відкриття судового засідання" << "Пояснення позивача"
               << "Наполягає на позові" << "Закриття судового засідання"
               << "Головуючий суддя" << "Бойко Ганна" << "Тарас Ліна";
        qsizetype at = 0;
        for (const QString& piece : wanted) {
            const qsizetype found = text.indexOf(piece, at);
            ASSERT_GE(found, 0) << "type " << type << ": \"" << piece.toStdString()
                                << "\" missing or out of order in\n"
                                << text.toStdString();
            at = found + piece.size();
        }
        // Every field of the template took its datum: no row of a region is left unfilled.
        EXPECT_EQ(text.count(QStringLiteral("Бойко Г.")), 3) << type;
    }
}

}  // namespace

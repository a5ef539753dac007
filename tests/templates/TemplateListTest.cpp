/*
 * Checks the catalogue of trial types that TTemplateList keeps in one folder: an index,
 * templates.ini, and up to three files for each type. Load fills the list from the index,
 * NewTemplate makes the files of a new type and hands back an entry that joins the list with Add,
 * Delete removes files at once, and Save writes the index. The tests therefore compare the list in
 * memory with the bytes on disk. The last test covers listfile, which reads and writes plain lists
 * of lines.
 */
#include "templates/TemplateList.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Error.h"
#include "platform/text/CodePage.h"
#include "templates/IniFile.h"
#include "templates/ListFile.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell the two apart also asks QFile::exists.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly cuts an existing file to nothing first, so a path can be reused for one
// content after another. The file is closed, and its bytes flushed, when the helper returns.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A catalogue folder of its own for each test, made from a fixture in tests/data/templates.
class TemplateListTest : public ::testing::Test {
protected:
    // Call it before writing files of the test's own: QFile::copy does not overwrite, so a name
    // already present in the folder fails the assertion. Subfolders of the fixture are not copied.
    void UseFixture(const char* name) {
        const QDir source(QStringLiteral(TAVRIN_TEST_DATA "/templates/") + QLatin1String(name));
        for (const QString& file : source.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(source.filePath(file), Path(file)));
        }
    }
    QString Path(const QString& file) const { return FDir.filePath(file); }
    // QTemporaryDir::path() has no slash at its end, so it is added here for names that are joined
    // to the folder as plain text.
    QString Folder() const { return FDir.path() + u'/'; }

    // GoogleTest builds a new fixture object for every test, so each starts with an empty folder,
    // which is deleted together with the object.
    QTemporaryDir FDir;
};

TEST_F(TemplateListTest, LoadFollowsTheKeyOrderOfCourtTrialType) {
    UseFixture("keys125");
    TTemplateList list(FDir.path());
    list.Load();
    ASSERT_EQ(list.Count(), 3);
    const struct {
        const char *id, *name, *actions, *persons, *shablon;
    } expected[] = {
        {"1", "Кримінальна справа", "actions.1", "persones.1", "shablon1.rtf"},
        {"2", "Цивільна справа", "actions.2", "persones.2", "shablon2.rtf"},
        // No Actions value: the type has no actions file.
        {"5", "Справа про адміністративне правопорушення", "", "persones.5", "shablon5.rtf"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& e = expected[i];
        const TTemplate& t = list.Items(i);
        // An empty name must become an empty path, not the bare folder: type 5 has no actions
        // file, and its ActionsFile is expected to be "" and not "<folder>/".
        const auto full = [&](const char* name) {
            return *name ? Folder() + QLatin1String(name) : QString();
        };
        EXPECT_EQ(t.Id, QLatin1String(e.id));
        EXPECT_EQ(t.Name, QString::fromUtf8(e.name));
        EXPECT_EQ(t.ActionsFile, full(e.actions)) << i;
        EXPECT_EQ(t.PersonsFile, full(e.persons)) << i;
        EXPECT_EQ(t.TemplateFile, full(e.shablon)) << i;
    }
    EXPECT_EQ(list.MaxId(), 5);
    // The addresses are compared, so the result must be the list's own entry and not a copy. Ids
    // are matched as text: "05" does not find "5", although both mean the same number.
    EXPECT_EQ(list.FindById(QStringLiteral("5")), &list.Items(2));
    EXPECT_EQ(list.FindById(QStringLiteral("05")), nullptr);
    const auto names = list.Names();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].Name, QStringLiteral("Цивільна справа"));
    EXPECT_EQ(names[1].Template, &list.Items(1));
}

// The index is outside input: its file names never lead out of the catalogue's folder.
TEST_F(TemplateListTest, FileNamesWithAFolderPartOrDotDotAreMissing) {
    UseFixture("unsafe");
    TTemplateList list(FDir.path());
    list.Load();
    // The four types with refused names stay in the catalogue and merely have no files. The fifth
    // has plain names and proves that those are still accepted.
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Items(i).ActionsFile, QString()) << i;
        EXPECT_EQ(list.Items(i).PersonsFile, QString()) << i;
        EXPECT_EQ(list.Items(i).TemplateFile, QString()) << i;
    }
    EXPECT_EQ(list.Items(4).ActionsFile, Path(QStringLiteral("actions.5")));
    EXPECT_EQ(list.Items(4).PersonsFile, Path(QStringLiteral("persones.5")));
}

TEST_F(TemplateListTest, MissingIndexOrSectionGivesAnEmptyCatalogue) {
    TTemplateList missing(FDir.path());
    missing.Load();
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_TRUE(missing.Names().empty());
    EXPECT_EQ(missing.MaxId(), 0);

    // Types come from the CourtTrialType section alone. An entry under Actions without a type of
    // that number must not create one.
    WriteBytes(Path(QStringLiteral("templates.ini")), "[Actions]\r\n1=actions.1\r\n");
    TTemplateList noTypes(FDir.path());
    noTypes.Load();
    EXPECT_EQ(noTypes.Count(), 0);
}

TEST_F(TemplateListTest, NewTemplateTakesTheNextNumberAndMakesItsFiles) {
    UseFixture("keys125");
    // Files of number 6 left from elsewhere must not become the new type's.
    WriteBytes(Path(QStringLiteral("actions.6")), "stale");
    WriteBytes(Path(QStringLiteral("shablon6.rtf")), "stale");
    TTemplateList list(FDir.path());
    list.Load();

    auto empty = list.NewTemplate(nullptr);
    // The number follows the largest one in use, 5, so the gaps at 3 and 4 are not filled.
    EXPECT_EQ(empty->Id, QStringLiteral("6"));
    EXPECT_EQ(empty->Name, QString());
    EXPECT_EQ(empty->ActionsFile, Path(QStringLiteral("actions.6")));
    EXPECT_EQ(empty->PersonsFile, Path(QStringLiteral("persones.6")));
    EXPECT_EQ(empty->TemplateFile, Path(QStringLiteral("shablon6.rtf")));
    // The files are there as soon as NewTemplate returns, before Add or Save. The stale content of
    // actions.6 and shablon6.rtf must have been emptied, and the existence check comes first
    // because a missing file would also read as empty.
    for (const QString& path : {empty->ActionsFile, empty->PersonsFile, empty->TemplateFile}) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(ReadBytes(path), QByteArray()) << path.toStdString();
    }
    EXPECT_EQ(list.Count(), 3);  // not added yet
    // The entry is handed over and must not be used through this pointer afterwards. With 6 in the
    // list, the copy made below gets 7.
    list.Add(std::move(empty));

    // With a source, after the first was added: the next number, the source's name and files.
    // The source (type 5) has no actions file, so the copy's actions list is empty.
    auto copy = list.NewTemplate(&list.Items(2));
    EXPECT_EQ(copy->Id, QStringLiteral("7"));
    EXPECT_EQ(copy->Name, list.Items(2).Name);
    EXPECT_EQ(ReadBytes(copy->PersonsFile), ReadBytes(Path(QStringLiteral("persones.5"))));
    EXPECT_EQ(ReadBytes(copy->TemplateFile), ReadBytes(Path(QStringLiteral("shablon5.rtf"))));
    EXPECT_TRUE(QFile::exists(copy->ActionsFile));
    EXPECT_EQ(ReadBytes(copy->ActionsFile), QByteArray());
}

TEST_F(TemplateListTest, NewTemplateRefusesANumberPastTheLargestInteger) {
    // 2147483647 is the largest 32-bit int. Adding one would overflow, which is undefined
    // behaviour in C++, so the number has to be tested before the addition.
    WriteBytes(Path(QStringLiteral("templates.ini")),
               "[CourtTrialType]\r\n1=A\r\n2147483647=B\r\n");
    TTemplateList list(FDir.path());
    list.Load();
    ASSERT_EQ(list.MaxId(), 2147483647);
    EXPECT_THROW(list.NewTemplate(nullptr), EError);
    // This is the name a number wrapped round to the negative end would give. The refusal has to
    // come before any file is made.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("actions.-2147483648"))));
}

TEST_F(TemplateListTest, SaveRewritesTheCatalogueAndLeavesOtherSectionsAlone) {
    UseFixture("keys125");
    TTemplateList list(FDir.path());
    list.Load();
    // Delete takes a position, not a number: position 1 holds type 2. Its files disappear at once,
    // without waiting for Save.
    list.Delete(1);
    for (const char* gone : {"actions.2", "persones.2", "shablon2.rtf"}) {
        EXPECT_FALSE(QFile::exists(Path(QLatin1String(gone)))) << gone;
    }
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("actions.1"))));
    // After the deletion type 5 has moved up to position 1, so it is the one renamed. With the new
    // type the numbers are then 1, 5, 6.
    list.Rename(1, QStringLiteral("Адмінправопорушення"));
    auto added = list.NewTemplate(nullptr);
    added->Name = QStringLiteral("Нова");
    list.Add(std::move(added));
    list.Save();

    const TIniFile index = TIniFile::ReadFile(Path(QStringLiteral("templates.ini")));
    // Editor and Spelling do not belong to the list and must keep their place and values while the
    // four sections of the catalogue are written anew after them.
    EXPECT_EQ(index.Sections(),
              (QStringList{QStringLiteral("Editor"), QStringLiteral("Spelling"),
                           QStringLiteral("CourtTrialType"), QStringLiteral("Actions"),
                           QStringLiteral("Persones"), QStringLiteral("Templates")}));
    EXPECT_EQ(index.ReadString(QStringLiteral("Editor"), QStringLiteral("LastType")),
              QStringLiteral("2"));
    EXPECT_EQ(index.ReadString(QStringLiteral("Spelling"), QStringLiteral("Language")),
              QStringLiteral("uk"));
    EXPECT_EQ(index.ReadSection(QStringLiteral("CourtTrialType")),
              (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6")}));
    // Type 5 had no actions file, and saving must not invent one. An absent key and an empty value
    // both satisfy this check.
    EXPECT_EQ(index.ReadString(QStringLiteral("Actions"), QStringLiteral("5")), QString());
    EXPECT_EQ(index.ReadString(QStringLiteral("Templates"), QStringLiteral("6")),
              QStringLiteral("shablon6.rtf"));

    // A second list on the same folder knows only what was saved. The index holds bare file names
    // such as shablon6.rtf, so equal paths show that Load puts the folder back in front of them.
    TTemplateList reloaded(FDir.path());
    reloaded.Load();
    ASSERT_EQ(reloaded.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reloaded.Items(i).Id, list.Items(i).Id);
        EXPECT_EQ(reloaded.Items(i).Name, list.Items(i).Name);
        EXPECT_EQ(reloaded.Items(i).ActionsFile, list.Items(i).ActionsFile);
        EXPECT_EQ(reloaded.Items(i).PersonsFile, list.Items(i).PersonsFile);
        EXPECT_EQ(reloaded.Items(i).TemplateFile, list.Items(i).TemplateFile);
    }
}

TEST(ListFile, ReadsWindows1251LinesAndWritesThemWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("actions.1"));
    // A final line break ends the last line and does not open an empty one, and a last line
    // without a break still counts. An empty line in the middle is kept, and an empty file has no
    // lines at all.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {codepage::ToAnsi(u"Допит свідка\r\nРепліки\r\n"),
         {QStringLiteral("Допит свідка"), QStringLiteral("Репліки")}},
        {"a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\n\r\nb\r\n", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_EQ(listfile::Read(path), c.lines) << c.bytes.toStdString();
    }
    // An empty path reads as an empty list, just like a missing file, so a type without an actions
    // file can be read with no special case.
    EXPECT_TRUE(listfile::Read(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(listfile::Read(QString()).isEmpty());

    listfile::Write(path, {QStringLiteral("Суддя"), QStringLiteral("Свідок")});
    // The last line gets its CR LF too, not just the lines in between.
    EXPECT_EQ(ReadBytes(path), codepage::ToAnsi(u"Суддя\r\nСвідок\r\n"));
}

}  // namespace

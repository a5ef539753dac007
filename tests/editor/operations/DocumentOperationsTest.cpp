// Document operations: brackets, bookmarks, inserting, formatting selections, loading and
// saving through the filters, measures and the clipboard data.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/Copying.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/model/operations/Formatting.h"
#include "support/FileSizeLimit.h"

namespace {

// Gives null when the paragraph is not a text paragraph, for instance a table. The tests use the
// result unchecked, so the index must name a text paragraph.
TMvTextParagraph* Text(const TMvTextStorage& document, int i) {
    return dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i));
}

// The main text, one paragraph a line.
QString AllText(const TMvTextStorage& document) {
    QStringList lines;
    // MainCount bounds the walk to the main text, and reading up to the mark's offset leaves the
    // paragraph marks out of the lines.
    for (int i = 0; i < document.MainCount(); ++i) {
        const TMvParagraph* p = document.Paragraphs(i);
        lines << p->GetText(0, p->ParagraphMarkOffset());
    }
    return lines.join(u'\n');
}

// A new document already has one paragraph, so there is a place to insert at. Breaks in the text
// have to be given as "\r\n" pairs.
void Fill(TMvTextStorage& document, const QString& text) {
    document.InsertText(TMvPosition(document.Paragraphs(0), 0), text);
}

// Runs the action and returns the text of the EError it raised, or an empty string when it
// finished. Other exception types pass through and fail the test.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const EError& e) {
        return e.Message().toStdString();
    }
    return {};
}

// The throw unwinds both brackets in reverse order, the change before the update around it. Their
// destructors must close what they opened, or the document would stay in an open change after an
// error.
TEST(DocumentBrackets, ChangeBracketClosesWhenTheOperationFails) {
    TMvTextStorage document;
    EXPECT_EQ(Message([&] {
                  TMvUpdateBracket update(document);
                  TMvChangeBracket change(document, TMvTextChange::cfText);
                  throw EError(QStringLiteral("failed"));
              }),
              "failed");
    // Balanced again: one more close than open is refused.
    EXPECT_EQ(Message([&] { document.EndChange(TMvTextChange::cfText); }), "????");
}

// The flags given to the bracket decide, not any real edit: both brackets are empty, yet the text
// flag marks the document as modified and the display flag does not.
TEST(DocumentBrackets, ChangeCountsAsAModification) {
    TMvTextStorage document;
    document.SetModified(0, 0);
    { TMvChangeBracket change(document, TMvTextChange::cfText); }
    EXPECT_TRUE(document.IsModified());
    document.SetModified(0, 0);
    { TMvChangeBracket display(document, TMvTextChange::cfDisplay); }
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentBookmarks, GravityOnInsertAndClampOnDelete) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("0123456789abc"));
    TMvTextParagraph* p = Text(document, 0);
    // The constructor's flag is the gravity: true keeps the bookmark in front of text inserted at
    // its offset, false carries it on behind that text.
    TMvBookmark before(true);
    TMvBookmark after(false);
    before.SetPosition(p, 5);
    after.SetPosition(p, 5);
    p->InsertChars(5, QStringLiteral("xy"));
    EXPECT_EQ(before.Offset(), 5);
    EXPECT_EQ(after.Offset(), 7);
    // The deletion takes offsets 5 to 10. The second bookmark, at 7 by then, stood inside the
    // deleted text and falls back to its start, while the first is already there.
    p->DeleteChars(5, 5);
    EXPECT_EQ(before.Offset(), 5);
    EXPECT_EQ(after.Offset(), 5);
}

// The pair does not stay in the text as two characters: it ends one paragraph and begins the next,
// and each stored paragraph closes with a single "\r".
TEST(DocumentInserting, LineBreakPairStartsAParagraph) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("a\r\nb"));
    ASSERT_EQ(document.ParagraphCount(), 2);
    EXPECT_EQ(Text(document, 0)->Chars(), "a\r");
    EXPECT_EQ(Text(document, 1)->Chars(), "b\r");
}

// A style without a name acts as a set of changes: its defined properties are laid over what each
// run already has. The run at 6 to 12 therefore ends up bold and italic, and the run before it
// bold alone.
TEST(DocumentFormatting, UnnamedStyleMergesIntoEachRun) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("plain italic"));
    TMvTextParagraph* p = Text(document, 0);
    TMvCharStyle italic;
    italic.SetItalic(true);
    document.SetCharStyle(*p, 6, 12, italic);
    TMvSelection all;
    all.Set(p, 0, p, 12);
    TMvCharStyle bold;
    bold.SetBold(true);
    mvformat::SetCharStyle(document, all, bold);
    EXPECT_TRUE(p->CharStyleAt(0)->Bold());
    EXPECT_FALSE(p->CharStyleAt(0)->Italic());
    EXPECT_TRUE(p->CharStyleAt(8)->Bold());
    EXPECT_TRUE(p->CharStyleAt(8)->Italic());
    EXPECT_FALSE(p->CharStyleAt(12)->Bold());  // the mark was not selected
    // GetCharStyle works the other way round and leaves a property defined only if its value is
    // the same over the whole selection. Callers have to ask IsDefined before they trust a value.
    TMvCharStyle common;
    mvformat::GetCharStyle(document, all, common);
    EXPECT_TRUE(common.IsDefined(spBold));
    EXPECT_TRUE(common.Bold());
    EXPECT_FALSE(common.IsDefined(spItalic));  // differs across the selection
}

// The end offset 40 is cut back to the paragraph's end, behind the mark at 3. The mark is
// formatted as well, unlike with a selection that ends exactly in front of it.
TEST(DocumentFormatting, ASelectionPastTheTextFormatsUpToItsEnd) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc"));
    TMvSelection past;
    past.Set(document.Paragraphs(0), 1, document.Paragraphs(0), 40);
    TMvCharStyle bold;
    bold.SetBold(true);
    mvformat::SetCharStyle(document, past, bold);
    EXPECT_FALSE(Text(document, 0)->CharStyleAt(0)->Bold());
    EXPECT_TRUE(Text(document, 0)->CharStyleAt(3)->Bold());
    TMvCharStyle common;
    mvformat::GetCharStyle(document, past, common);
    EXPECT_TRUE(common.Bold());
}

// A named style is assigned as the listed object itself, so the paragraph points to it. An unnamed
// one is merged, which gives a paragraph a derived style instead.
TEST(DocumentFormatting, NamedStyleIsAssigned) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("one\r\ntwo"));
    auto heading = std::make_unique<TMvParagraphStyle>();
    heading->SetStyleName(QStringLiteral("Heading"));
    heading->SetAlignment(paCenter);
    // The list takes over ownership and returns the pointer to use from here on; the local
    // unique_ptr is empty after the move.
    auto* listed = document.Styles().AddAs(std::move(heading));
    TMvSelection second;
    // One selected character is enough: a paragraph style applies to the whole paragraph that the
    // selection touches.
    second.Set(document.Paragraphs(1), 0, document.Paragraphs(1), 1);
    mvformat::SetParagraphStyle(document, second, *listed);
    EXPECT_EQ(document.Paragraphs(1)->Style(), listed);
    EXPECT_EQ(document.Paragraphs(0)->Style(), document.DefaultParagraphStyle());
    TMvParagraphStyle indent;
    indent.SetLeftIndent(720);
    TMvSelection both;
    both.Set(document.Paragraphs(0), 0, document.Paragraphs(1), 1);
    mvformat::SetParagraphStyle(document, both, indent);
    EXPECT_EQ(document.Paragraphs(1)->Style()->LeftIndent(), 720);
    EXPECT_EQ(document.Paragraphs(1)->Style()->Alignment(), paCenter);
    // The merged style keeps its link to the named one, so the centring still comes with it while
    // the indent is its own.
    EXPECT_EQ(document.Paragraphs(1)->Style()->BasedOn(), listed);
}

// The filter is chosen from the stream's first bytes, not from a name. "{\rtf1" is claimed by the
// RTF filter, while "{\rtf2" is claimed by neither registered filter and the load is refused.
TEST(DocumentLoading, DetectionPicksTheFilterOrRefuses) {
    mvnative::Register();
    mvrtf::Register();
    TMvTextStorage document;
    QByteArray rtf("{\\rtf1 from rtf}");
    QBuffer rtfStream(&rtf);
    rtfStream.open(QIODevice::ReadOnly);
    mvdocio::LoadFromStream(document, rtfStream);
    EXPECT_EQ(AllText(document), "from rtf");
    QByteArray unknown("{\\rtf2 not claimed");
    QBuffer unknownStream(&unknown);
    unknownStream.open(QIODevice::ReadOnly);
    EXPECT_EQ(Message([&] { mvdocio::LoadFromStream(document, unknownStream); }), "!!!!");
    // A refused load must still leave a usable document, with its one section.
    EXPECT_EQ(document.SectionCount(), 1);
}

// Saving clears the modified state and remembers the path. Loading leaves the document modified,
// so code that needs an unmodified document after a load has to reset the counters itself.
TEST(DocumentLoading, FileRoundTripAndModifiedState) {
    mvnative::Register();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.mvd"));
    TMvTextStorage document;
    Fill(document, QStringLiteral("Протокол\r\nдругий абзац"));
    mvdocio::SaveToFile(document, path);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.SavedFileName, path);
    TMvTextStorage loaded;
    mvdocio::LoadFromFile(loaded, path);
    EXPECT_TRUE(loaded.IsModified());
    EXPECT_EQ(AllText(loaded), AllText(document));
    // The error for a missing file carries both the path and the system's reason, so the user can
    // tell which file was meant.
    EXPECT_EQ(Message([&] { mvdocio::LoadFromFile(loaded, dir.filePath("missing")); }),
              QStringLiteral("Не вдалося відкрити файл «%1»: немає такого файла або теки")
                  .arg(dir.filePath("missing"))
                  .toStdString());
}

// Both formats' writers: a file past what may be written and a folder in the file's place are
// named with the reason; a stream without a name says only that the data was not written.
TEST(DocumentSaving, AFailedWriteNamesTheFile) {
    mvnative::Register();
    mvrtf::Register();
    QTemporaryDir dir;
    // The folder bears a document's name, so the save gets as far as creating the file and fails
    // there, not at the choice of a filter.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mvd")));
    TMvTextStorage document;
    Fill(document, QString(20000, u'ж'));
    // Less than the file's write buffer: it fails when the file is completed, not while written.
    TMvTextStorage small;
    Fill(small, QString(10000, u'ж'));
    const QString large = dir.filePath(QStringLiteral("large"));
    const QString folder = dir.filePath(QStringLiteral("folder.mvd"));
    for (const TMvFilterClass* filter : {&TMvNativeFilter::Class(), &TMvRTFFilter::Class()}) {
        for (TMvTextStorage* written : {&document, &small}) {
            // The limit lasts for one pass of the inner loop. It has to be lifted before the
            // folder and stream checks, which expect other errors.
            const testsupport::FileSizeLimit limit(4096);
            EXPECT_EQ(Message([&] { mvdocio::SaveToFile(*written, large, filter); }),
                      QStringLiteral("Не вдалося записати файл «%1»: файл досяг найбільшого "
                                     "дозволеного розміру")
                          .arg(large)
                          .toStdString());
        }
        EXPECT_EQ(Message([&] { mvdocio::SaveToFile(document, folder, filter); }),
                  QStringLiteral("Не вдалося створити файл «%1»: це тека, а не файл")
                      .arg(folder)
                      .toStdString());
        // A buffer opened for reading takes no bytes. The stream has no file name to report, so
        // the message stays general.
        QByteArray bytes;
        QBuffer readOnly(&bytes);
        readOnly.open(QIODevice::ReadOnly);
        EXPECT_EQ(Message([&] { mvdocio::SaveToStream(document, readOnly, filter); }),
                  "Не вдалося записати дані");
    }
    // A failed save must not leave a partly written file behind under the requested name.
    EXPECT_FALSE(QFile::exists(large));
}

// The modified counters are reset even when writing fails. Callers therefore learn of the failure
// from the exception and not from IsModified.
TEST(DocumentLoading, SavingFailureStillResetsTheCounters) {
    mvrtf::Register();
    TMvTextStorage document;
    Fill(document, QStringLiteral("x"));
    // A stream that takes no bytes.
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(
        Message([&] { mvdocio::SaveToStream(document, stream, &TMvRTFFilter::Class()); }).empty());
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentSaving, ACopyOfTheMainTextKeepsSectionsTablesAndObjects) {
    mvnative::Register();
    TMvTextStorage document;
    Fill(document, QStringLiteral("Протокол\r\nсуддя"));
    // The table goes behind paragraph 0, so the main text becomes heading, table, "суддя". This is
    // why the object below is placed in paragraph 2 and the second section begins at index 3.
    document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 1);
    document.InsertObjectAround(std::make_unique<TMvTextObject>(),
                                TMvPosition(document.Paragraphs(2), 0),
                                TMvPosition(document.Paragraphs(2), 5));
    TMvSection* second = document.AddSection();
    second->SetPaperSize(psA5);
    second->SetLandscape(true);
    document.InsertText(TMvPosition(second->First(), 0), QStringLiteral("Кінець"));
    document.DefaultPageStyle().SetTopMargin(1000);
    // The dump taken before saving is the reference: a save in copy mode must not alter the
    // document it reads, which a comparison of plain text would not prove.
    const QByteArray before = QJsonDocument(mvdump::ToJson(document)).toJson();

    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    // No filter is given, and the bytes are read back as the native format, which is thus the
    // default for a stream.
    mvdocio::SaveToStream(document, stream, nullptr, mvdocio::smCopy);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(QJsonDocument(mvdump::ToJson(document)).toJson(), before);

    TMvTextStorage read;
    mvnative::Load(read, bytes);
    EXPECT_EQ(AllText(read), AllText(document));
    EXPECT_EQ(read.MainCount(), document.MainCount());
    ASSERT_EQ(read.SectionCount(), 2);
    EXPECT_EQ(read.Sections(1)->First()->Index(), 3);
    EXPECT_EQ(read.Sections(1)->PaperSize(), psA5);
    EXPECT_TRUE(read.Sections(1)->Landscape());
    EXPECT_EQ(read.TableCount(), 1);
    EXPECT_EQ(read.ObjectCount(), 1);
    EXPECT_EQ(read.DefaultPageStyle().TopMargin(), 1000);
}

// An extension that no filter has registered is no error: the file is written in the native
// format, as "a.txt" shows.
TEST(DocumentSaving, AFileTakesTheFilterOfItsExtension) {
    mvnative::Register();
    mvrtf::Register();
    QTemporaryDir dir;
    TMvTextStorage document;
    Fill(document, QStringLiteral("x"));
    mvdocio::SaveToFile(document, dir.filePath("a.rtf"));
    QFile rtf(dir.filePath("a.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtf.readAll().startsWith("{\\rtf1"));
    for (const char* name : {"a.mvd", "a.txt", "a.MVD"}) {
        mvdocio::SaveToFile(document, dir.filePath(name));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("APVC\r\n")) << name;
    }
    EXPECT_EQ(mvfilters::FilterForExtension(QStringLiteral("rtf"))->name, "TMvRTFFilter");
    // The lookup distinguishes upper and lower case. That "a.MVD" came out native above is no
    // evidence to the contrary, since an unknown extension gives the same result.
    EXPECT_EQ(mvfilters::FilterForExtension(QStringLiteral("RTF")), nullptr);
}

TEST(DocumentFilters, RegistryOrderFilterStringAndUnregistering) {
    mvnative::Register();
    mvrtf::Register();
    // A stand-alone filter class whose detection answers 60 for any data. Its factory hands out a
    // native filter, which is enough here because nothing is read or written through it.
    TMvFilterClass low{QStringLiteral("TLowFilter"), -5, 4, [](QByteArrayView) { return 60; },
                       [](TMvTextStorage* d) { return std::make_unique<TMvNativeFilter>(d); }};
    // Two extensions registered with the same description share one dialog entry, "Low
    // (*.low;*.lw)", instead of giving two.
    mvfilters::RegisterTextFilter(QStringLiteral("low"), QStringLiteral("Low"), low);
    mvfilters::RegisterTextFilter(QStringLiteral("lw"), QStringLiteral("Low"), low);
    mvclipboard::RegisterClipboardFilter(QStringLiteral("text/x-low"), low);
    const mvfilters::TMvFilterString dialog = mvfilters::GetFilterString(true);
    EXPECT_EQ(dialog.filter,
              "All supported files (*.mvd;*.rtf;*.low;*.lw)|*.mvd;*.rtf;*.low;*.lw|"
              "Mervik Text Document (*.mvd)|*.mvd|Rich Text Document (*.rtf)|*.rtf|"
              "Low (*.low;*.lw)|*.low;*.lw|All files (*.*)|*.*");
    // The class list runs parallel to the dialog entries, so the chosen entry's index finds its
    // filter. The collective entries at 0 and 4 have no single filter and hold null.
    ASSERT_EQ(dialog.classes.size(), 5u);
    EXPECT_EQ(dialog.classes[0], nullptr);
    EXPECT_EQ(dialog.classes[3]->name, "TLowFilter");
    EXPECT_EQ(dialog.classes[4], nullptr);
    // When the predicate leaves a single format, the "All supported files" entry is dropped, as it
    // would repeat that format.
    EXPECT_EQ(mvfilters::GetFilterString(
                  false, [](const TMvFilterClass& f) { return f.name == "TLowFilter"; })
                  .filter,
              "Low (*.low;*.lw)|*.low;*.lw");
    // Claimed by nothing else, the low filter's 60 wins the detection.
    EXPECT_EQ(mvfilters::Detect("plain")->name, "TLowFilter");

    // One call by the filter's name removes both extensions, the detection and the clipboard
    // format. The registries outlive this test, so a filter left behind would change detection and
    // dialog strings in later ones.
    mvdocio::UnregisterTextFilter(QStringLiteral("TLowFilter"));
    EXPECT_EQ(mvfilters::Detect("plain"), nullptr);
    EXPECT_EQ(mvfilters::FilterForExtension(QStringLiteral("lw")), nullptr);
    EXPECT_TRUE(
        std::none_of(mvclipboard::Formats().begin(), mvclipboard::Formats().end(),
                     [](const mvclipboard::Format& f) { return f.filter.name == "TLowFilter"; }));
    EXPECT_EQ(mvfilters::GetFilterString(false).filter,
              "All supported files (*.mvd;*.rtf)|*.mvd;*.rtf|"
              "Mervik Text Document (*.mvd)|*.mvd|Rich Text Document (*.rtf)|*.rtf");
}

// The selection lies in the second section, yet the page style is applied to the first one. Code
// that wants another section's page setup changed must address that section directly.
TEST(DocumentFormatting, PageStyleGoesToTheFirstSection) {
    TMvTextStorage document;
    document.AddSection();
    // Adding the section may record changes of its own; the list is emptied so that the count
    // below covers the page style alone.
    document.Changes().ClearAll();
    TMvPageStyle page;
    page.SetLandscape(true);
    page.SetPaperSizeCode(psA5);
    page.SetLeftMargin(2000);
    page.SetGutter(300);
    TMvSelection selection;
    selection.Set(document.Paragraphs(1), 0, document.Paragraphs(1), 0);
    mvformat::SetPageStyle(document, selection, page);
    EXPECT_TRUE(document.Sections(0)->Landscape());
    EXPECT_EQ(document.Sections(0)->PaperSize(), psA5);
    // The A5 width of 148 mm is 148 / 25.4 * 1440, or 8391 twips rounded. Landscape does not swap
    // the stored sides, so the width remains the short one.
    EXPECT_EQ(document.Sections(0)->PaperWidth(), 8391);
    EXPECT_EQ(document.Sections(0)->LeftMargin(), 2000);
    EXPECT_EQ(document.Sections(0)->Gutter(), 300);
    EXPECT_FALSE(document.Sections(1)->Landscape());
    // All the properties together make a single change with an unplaced range, as page setup
    // belongs to no particular position in the text.
    ASSERT_EQ(document.Changes().Count(), 1);
    EXPECT_EQ(document.Changes().Items(0)->Flags, TMvTextChange::cfFormat);
    EXPECT_FALSE(document.Changes().Items(0)->Range.Anchor().IsPlaced());
}

// A measure as typed, the unit to assume when the text names none, and the expected length in
// twips.
struct MeasureCase {
    const char16_t* text;
    TMvMeasurementUnit unit;
    int twips;
};

class DocumentMeasure : public testing::TestWithParam<MeasureCase> {};

TEST_P(DocumentMeasure, ParsesNumberAndUnit) {
    // The decimal separator is passed in, so the result does not depend on the system's locale.
    EXPECT_EQ(mvmeasure::ParseMeasure(QString::fromUtf16(GetParam().text), GetParam().unit, u','),
              GetParam().twips);
}

// The values fit whole twips for one unit: 567 for a centimetre, so 2,5 gives 1417.5 and rounds to
// 1418, and 57 for a millimetre, so 10 give 570. A unit in the text overrides the default, an
// unknown one such as "zz" falls back to it, and empty text gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentMeasure,
    testing::Values(MeasureCase{u"2,5 см", muInches, 1418}, MeasureCase{u"1", muInches, 1440},
                    MeasureCase{u"  10мм", muInches, 570}, MeasureCase{u"12 п", muCentimeters, 240},
                    MeasureCase{u"1\"", muCentimeters, 1440}, MeasureCase{u"3 zz", muPoints, 60},
                    MeasureCase{u"", muPoints, 0}));

// The plain text covers exactly the selection: "line" from offset 6 of the first paragraph and
// "second" up to offset 6 of the next, joined by a single "\n" and not by the pair used for
// inserting.
TEST(DocumentClipboard, CopyGivesNativeAndPlainText) {
    mvrtf::Register();
    TMvTextStorage document;
    Fill(document, QStringLiteral("first line\r\nsecond line"));
    TMvSelection selection;
    selection.Set(document.Paragraphs(0), 6, document.Paragraphs(1), 6);
    const std::unique_ptr<QMimeData> data = mvclipboard::CopyToMimeData(document, selection);
    EXPECT_TRUE(data->hasFormat(mvclipboard::NativeType));
    EXPECT_EQ(data->text(), "line\nsecond");
    EXPECT_TRUE(mvclipboard::CanPaste(*data));
    // A selection that was never set is refused with an error, so callers should check for one
    // before copying.
    EXPECT_EQ(Message([&] {
                  TMvSelection empty;
                  mvclipboard::CopyToMimeData(document, empty);
              }),
              "Невозможно вставить пустое выделение");
}

// The target paragraph is cut at the position: its head "x" takes the first pasted paragraph and
// its tail "y" follows the last one. The selection stops before the last mark, so "CD" and "y"
// share a paragraph.
TEST(DocumentClipboard, PasteSplitsAtThePosition) {
    TMvTextStorage source;
    Fill(source, QStringLiteral("AB\r\nCD"));
    TMvCharStyle bold;
    bold.SetBold(true);
    source.SetCharStyle(*Text(source, 1), 0, 2, bold);
    TMvSelection all;
    all.Set(source.Paragraphs(0), 0, source.Paragraphs(1), 2);
    const std::unique_ptr<QMimeData> data = mvclipboard::CopyToMimeData(source, all);

    TMvTextStorage target;
    Fill(target, QStringLiteral("xy"));
    const TMvPosition after =
        mvclipboard::PasteFromMimeData(target, TMvPosition(target.Paragraphs(0), 1), *data);
    ASSERT_EQ(target.ParagraphCount(), 2);
    EXPECT_EQ(Text(target, 0)->Chars(), "xAB\r");
    EXPECT_EQ(Text(target, 1)->Chars(), "CDy\r");
    EXPECT_TRUE(Text(target, 1)->CharStyleAt(0)->Bold());
    // The pasted bold must end with the pasted text and not spread to the tail it was joined to.
    EXPECT_FALSE(Text(target, 1)->CharStyleAt(2)->Bold());
    // The returned position is the end of the pasted text, behind "CD", where a caret can go on.
    EXPECT_EQ(after.Paragraph(), target.Paragraphs(1));
    EXPECT_EQ(after.Offset(), 2);
}

TEST(DocumentClipboard, PasteReadsRtfOrPlainTextOrRefuses) {
    mvrtf::Register();
    TMvTextStorage target;
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b bold}\\par next}");
    mvclipboard::PasteFromMimeData(target, TMvPosition(target.Paragraphs(0), 0), rtf);
    EXPECT_EQ(AllText(target), "bold\nnext");
    EXPECT_TRUE(Text(target, 0)->CharStyleAt(0)->Bold());

    // Plain text from the clipboard may break lines with "\n" alone, and pasting still makes
    // paragraphs of them.
    TMvTextStorage plain;
    QMimeData text;
    text.setText(QStringLiteral("a\nb"));
    mvclipboard::PasteFromMimeData(plain, TMvPosition(plain.Paragraphs(0), 0), text);
    EXPECT_EQ(AllText(plain), "a\nb");

    // CanPaste and the paste itself must agree: data in no known format is denied by the first and
    // refused by the second with an error.
    QMimeData none;
    none.setData(QStringLiteral("image/png"), "x");
    EXPECT_FALSE(mvclipboard::CanPaste(none));
    EXPECT_EQ(Message([&] {
                  mvclipboard::PasteFromMimeData(plain, TMvPosition(plain.Paragraphs(0), 0), none);
              }),
              "Invalid clipboard format!");
}

}  // namespace

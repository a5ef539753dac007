#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPalette>

#include "editor/draw/PageDrawer.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/objects/DateInputObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"
#include "editor/objects/ReproductingObject.h"

namespace {

// Fields on real fonts: at 1500 % on 96 dpi a twip is a pixel.
struct FieldPage {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit FieldPage(int width = 9000, int height = 1500) {
        layouttest::GuiApplication();
        mvobjects::RegisterClasses();
        layouttest::TestDocument::SetArea(*document.Sections(0), width, height);
        document.Sections(0)->SetLeftMargin(100);
        document.Sections(0)->SetTopMargin(100);
        document.DefaultParagraphStyle()->SetFontName(QStringLiteral("Arial"));
        document.DefaultCharStyle()->SetFontName(QStringLiteral("Arial"));
        layout = std::make_unique<TMvLayout>(document, device);
    }
    TMvTextParagraph& Paragraph(int i) { return *layouttest::Text(document, i); }
    template <class T>
    T* Place(int paragraph, int offset) {
        return static_cast<T*>(document.InsertObjectAt(
            std::make_unique<T>(), TMvPosition(document.Paragraphs(paragraph), offset)));
    }
    QImage Render() { return mvdraw::RenderPage(*layout, 0, 1500); }
    // The pixel near the top of the cell of the character at offset of paragraph 0, above
    // any glyph.
    QColor CellTop(const QImage& image, int offset) {
        TMvLayout::Point point;
        EXPECT_TRUE(layout->PointOfPosition(TMvPosition(&Paragraph(0), offset), point));
        return image.pixelColor(point.x + Paragraph(0).WidthAt(offset) / 2, point.y + 2);
    }
    // Whether a pixel of the cells first ... last of paragraph 0 has that colour family.
    template <class Test>
    bool AnyPixel(const QImage& image, int first, int last, Test test) {
        TMvLayout::Point from;
        TMvLayout::Point to;
        EXPECT_TRUE(layout->PointOfPosition(TMvPosition(&Paragraph(0), first), from));
        EXPECT_TRUE(layout->PointOfPosition(TMvPosition(&Paragraph(0), last + 1), to));
        const int height = Paragraph(0).Line(0).Height;
        for (int y = from.y; y < from.y + height; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                if (test(image.pixelColor(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }
};

bool Blue(const QColor& c) {
    return c.blue() > 150 && c.red() < 100 && c.green() < 100;
}

bool Dark(const QColor& c) {
    return qGray(c.rgb()) < 80;
}

// A system colour as an image of 8-bit channels holds it.
QColor System(qint32 value) {
    return QColor(TMvPageDrawer::SystemColor(value, Qt::magenta).rgb());
}

// An empty field with a comment and a field with a value, per text mode: their backgrounds
// and the comment's blue.
TEST(FieldDrawing, FieldsAreColouredPerTextMode) {
    layouttest::GuiApplication();  // the desktop's palette
    struct Case {
        TMvTextMode mode;
        QColor background;
        bool commentShown;
    };
    for (const Case& c :
         {Case{tmTemplate, System(mvinput::cl3DLight), true},
          Case{tmProtected, System(mvinput::clWindow), true}, Case{tmPreview, Qt::white, false}}) {
        FieldPage page;
        page.document.InsertText(TMvPosition(&page.Paragraph(0), 0), QStringLiteral("a  b"));
        auto* empty = page.Place<TMvEditObject>(0, 1);
        auto* filled = page.Place<TMvEditObject>(0, empty->EndPos().Offset() + 1);
        filled->SetValueText(QStringLiteral("ЖЖЖ"));
        page.document.SetTextMode(c.mode);
        const QImage image = page.Render();
        const int value = filled->BasePoint(1).Offset();
        EXPECT_EQ(page.CellTop(image, value), c.background) << "mode " << c.mode;
        EXPECT_TRUE(page.AnyPixel(image, value, filled->BasePoint(2).Offset() - 1, Dark))
            << "mode " << c.mode;
        if (c.commentShown) {
            const int comment = empty->BasePoint(1).Offset();
            EXPECT_EQ(page.CellTop(image, comment), c.background) << "mode " << c.mode;
            EXPECT_TRUE(page.AnyPixel(image, comment, empty->BasePoint(2).Offset() - 1, Blue))
                << "mode " << c.mode;
        } else {
            EXPECT_EQ(empty->BasePoint(2).Offset() - empty->BasePoint(1).Offset(), 1);
        }
        // Text outside the fields keeps the paper's white.
        EXPECT_EQ(page.CellTop(image, 0), QColor(Qt::white)) << "mode " << c.mode;
    }
    // The 3-D light background is not the paper's white.
    EXPECT_NE(System(mvinput::cl3DLight), QColor(Qt::white));
}

// A region's own text (outside its fields) is green in the template and in protected text,
// and keeps the paper's white in preview.
TEST(FieldDrawing, ARegionsTextIsGreenOutsidePreview) {
    for (TMvTextMode mode : {tmTemplate, tmProtected, tmPreview}) {
        FieldPage page;
        page.document.InsertText(TMvPosition(&page.Paragraph(0), 0), QStringLiteral("a ЖЖЖ b"));
        auto* region = [&] {
            TMvParagraph* p = page.document.Paragraphs(0);
            return page.document.InsertObjectAround(std::make_unique<TMvReproductingObject>(),
                                                    TMvPosition(p, 2), TMvPosition(p, 5));
        }();
        ASSERT_NE(region, nullptr);
        page.document.SetTextMode(mode);
        const QImage image = page.Render();
        const QColor expected = mode == tmPreview ? QColor(Qt::white) : QColor(0, 255, 0);
        EXPECT_EQ(page.CellTop(image, region->BeginPos().Offset() + 1), expected) << mode;
        EXPECT_EQ(page.CellTop(image, 0), QColor(Qt::white)) << mode;
    }
}

// The active list field's button: the window colour at its edge, the button face inside, a
// dark triangle in the middle; with the field left it is not drawn. With TAVRIN_SHOTS_DIR set
// the line is saved there.
TEST(FieldDrawing, TheActiveFieldsDropButtonIsDrawnAsAnInsetFaceWithATriangle) {
    FieldPage page;
    page.document.InsertText(TMvPosition(&page.Paragraph(0), 0), QStringLiteral("ab"));
    auto* list = page.Place<TMvComboBoxObject>(0, 1);
    list->SetIsDirectory(true);
    page.document.SetTextMode(tmProtected);
    list->Activate(nullptr);
    const int button = list->BasePoint(2).Offset();
    const int side = page.Paragraph(0).WidthAt(button);
    ASSERT_EQ(side, page.Paragraph(0).Line(0).Height);
    TMvLayout::Point at;
    ASSERT_TRUE(page.layout->PointOfPosition(TMvPosition(&page.Paragraph(0), button), at));
    QImage image = page.Render();
    EXPECT_EQ(image.pixelColor(at.x + 1, at.y + side / 2), System(mvinput::clWindow));
    EXPECT_EQ(image.pixelColor(at.x + side / 10 + 2, at.y + side / 10 + 2),
              System(mvinput::clBtnFace));
    EXPECT_TRUE(Dark(image.pixelColor(at.x + side / 2, at.y + side / 2)));
    // The triangle points down: wide above its middle, narrow below.
    int wideAbove = 0;
    int wideBelow = 0;
    for (int x = at.x; x < at.x + side; ++x) {
        wideAbove += Dark(image.pixelColor(x, at.y + side * 45 / 100)) ? 1 : 0;
        wideBelow += Dark(image.pixelColor(x, at.y + side * 58 / 100)) ? 1 : 0;
    }
    EXPECT_GT(wideAbove, wideBelow);
    EXPECT_GT(wideBelow, 0);
    if (const QString dir = qEnvironmentVariable("TAVRIN_SHOTS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(image.copy(0, 0, at.x + 3 * side, at.y + 2 * side)
                        .save(dir + QStringLiteral("/fields-drop-button.png")));
    }

    TMvTextObject* next = nullptr;
    list->Deactivate(TMvTextObject::erElsewhere, next);
    EXPECT_EQ(page.Paragraph(0).WidthAt(list->BasePoint(2).Offset()), 0);
    image = page.Render();
    EXPECT_FALSE(page.AnyPixel(image, list->BasePoint(2).Offset(), list->EndPos().Offset() - 1,
                               [](const QColor& c) { return c == System(mvinput::clBtnFace); }));
}

// A page of every field class and a region in the template and in preview; with
// TAVRIN_SHOTS_DIR set both are saved there to be looked at.
TEST(FieldDrawing, ATemplatePageAndItsPreviewDiffer) {
    FieldPage page(11906 / 2, 4000);
    page.document.InsertText(
        TMvPosition(&page.Paragraph(0), 0),
        QStringLiteral("Справа № . Суддя . Дата: .\r\nСторона: ; рішення: .\r\nСвідки: ."));
    auto* number = page.Place<TMvEditObject>(0, 8);
    number->SetValueText(QStringLiteral("2-145/26"));
    const int judgeAt = page.Paragraph(0).Chars().indexOf(QStringLiteral("Суддя")) + 6;
    auto* judge = page.Place<TMvEditObject>(0, judgeAt);
    judge->SetPrefix(QStringLiteral("суддя "));
    const int dateAt = page.Paragraph(0).Chars().indexOf(QStringLiteral("Дата:")) + 6;
    page.Place<TMvDateInputObject>(0, dateAt);
    auto* side = page.Place<TMvComboBoxObject>(1, 9);
    side->SetIsDirectory(true);
    side->SetList({QStringLiteral("позивач"), QStringLiteral("відповідач")});
    side->SetValueText(QStringLiteral("позивач"));
    const int decisionAt = page.Paragraph(1).Chars().indexOf(QStringLiteral("рішення:")) + 9;
    page.Place<TMvDBGridObject>(1, decisionAt);
    TMvParagraph* witnesses = page.document.Paragraphs(2);
    auto* region =
        page.document.InsertObjectAround(std::make_unique<TMvReproductingObject>(),
                                         TMvPosition(witnesses, 8), TMvPosition(witnesses, 9));
    ASSERT_NE(region, nullptr);
    page.Place<TMvEditObject>(2, region->BasePoint(0).Offset() + 1);

    page.document.SetTextMode(tmTemplate);
    const QImage templ = mvdraw::RenderPage(*page.layout, 0, 150);
    page.document.SetTextMode(tmPreview);
    const QImage preview = mvdraw::RenderPage(*page.layout, 0, 150);
    EXPECT_NE(templ, preview);
    // Backgrounds fill whole cells; the edges of glyphs may meet a colour by chance.
    auto count = [](const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    const int light = count(templ, System(mvinput::cl3DLight));
    EXPECT_GT(light, 2000);
    EXPECT_LT(count(preview, System(mvinput::cl3DLight)), light / 20);
    EXPECT_GT(count(templ, QColor(0, 255, 0)), 50);
    EXPECT_EQ(count(preview, QColor(0, 255, 0)), 0);
    const QString dir = qEnvironmentVariable("TAVRIN_SHOTS_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(templ.save(dir + QStringLiteral("/fields-template.png")));
        EXPECT_TRUE(preview.save(dir + QStringLiteral("/fields-preview.png")));
    }
}

}  // namespace

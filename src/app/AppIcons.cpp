/*
 * Paints a picture for each slot in code and offers it as the fallback for the desktop theme's
 * icon. Icon joins the two: ThemeName gives the name to look up, and Drawn runs Draw on a
 * transparent pixmap. Draw composes a slot from small shape helpers, which set the pen and brush
 * they need and leave them set, so code painting after a helper sets its own again. Later shapes
 * cover earlier ones, which makes the order of calls part of the picture. ProgramIcon uses the
 * same helpers at twice the size.
 */
#include "app/AppIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace appicons {

namespace {

// Drawings are made on a 32 x 32 grid; the icon scales them.
constexpr int kSize = 32;

// A QColor is a plain value, so these can be built before the application object exists; a pixmap
// cannot.
const QColor kInk(40, 48, 60);
const QColor kPaper(250, 250, 246);
const QColor kBlue(52, 101, 164);
const QColor kRed(204, 0, 0);
const QColor kGreen(78, 154, 6);
const QColor kYellow(237, 212, 0);
const QColor kGrey(136, 138, 133);

// The outline cuts the top right corner from (20, 3) to (26, 9), and the two extra lines complete
// the small square there as a folded corner.
void Page(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    QPainterPath path;
    path.moveTo(7, 3);
    path.lineTo(20, 3);
    path.lineTo(26, 9);
    path.lineTo(26, 29);
    path.lineTo(7, 29);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

// Both ends count and the step is 4, so from 13 to 25 gives four lines, at 13, 17, 21 and 25. The
// fixed x range 11 to 22 stays inside Page's outline.
void Lines(QPainter& p, int from, int to) {
    p.setPen(QPen(kGrey, 1.5));
    for (int y = from; y <= to; y += 4) {
        p.drawLine(11, y, 22, y);
    }
}

// The hole is painted in the paper colour, not left transparent. Its radius is a seventh of the
// width, about 3.7 for a disc 26 wide.
void Disc(QPainter& p, QRectF r) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(200, 210, 230));
    p.drawEllipse(r);
    p.setBrush(kPaper);
    const QPointF c = r.center();
    p.drawEllipse(c, r.width() / 7, r.height() / 7);
}

// The round caps of the 4 unit pen add 2 units beyond each end: a half of 10 around 16 covers 4 to
// 28, so half must leave that margin inside the grid.
void Plus(QPainter& p, QPointF c, double half, QColor color) {
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
    p.drawLine(c - QPointF(0, half), c + QPointF(0, half));
}

void Minus(QPainter& p, QPointF c, double half, QColor color) {
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
}

// The point lies between head and shoulders. Qt counts angles in sixteenths of a degree, so 180 *
// 16 is the upper half of the ellipse. For a y of 16 the head spans 5 to 13 and the shoulders 14
// to 22.
void Person(QPainter& p, QPointF at, QColor color) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(color);
    p.drawEllipse(at + QPointF(0, -7), 4, 4);
    p.drawChord(QRectF(at.x() - 7, at.y() - 2, 14, 16), 0, 180 * 16);
}

// The shackle is drawn before the body, which then covers the lower ends of its legs. Closed, the
// legs stand at x 9 and 23, both within the body's 6 to 26. Open, the arc moves 5 units right: the
// right leg at 28 passes beside the body, and the left one is left out, so that end hangs free.
void Padlock(QPainter& p, bool open) {
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(open ? 14 : 9, 4, 14, 16), 0, 180 * 16);
    if (!open) {
        p.drawLine(9, 12, 9, 15);
    }
    p.drawLine(open ? 28 : 23, 12, open ? 28 : 23, 15);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kYellow);
    p.drawRoundedRect(QRectF(6, 14, 20, 15), 2, 2);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 21), 2, 2);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, QColor color) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(color);
    p.drawPolygon(QPolygonF({a, b, c}));
}

void Circle(QPainter& p, QPointF c, double r, QColor color) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

void Letter(QPainter& p, const QString& text, QColor color) {
    QFont font = p.font();
    // The size is in grid units, so the letter scales with the painter like the shapes do.
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// Expects a fresh painter for each slot: the gear moves the origin and the letters change the
// font, and neither is put back.
void Draw(QPainter& p, int slot) {
    switch (slot) {
        case New:
            Page(p);
            Plus(p, {22, 23}, 5, kGreen);
            break;
        case Open:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kYellow);
            p.drawRect(QRectF(3, 8, 24, 19));
            p.setBrush(QColor(252, 233, 79));
            p.drawPolygon(
                QPolygonF({QPointF(3, 27), QPointF(9, 14), QPointF(30, 14), QPointF(27, 27)}));
            break;
        case Save:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 4, 14, 9));
            p.drawRect(QRectF(8, 18, 16, 10));
            break;
        case SaveCd:
            Disc(p, QRectF(3, 3, 26, 26));
            break;
        case Preview:
            Page(p);
            Circle(p, {15, 16}, 6, QColor(220, 230, 245));
            p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
            // The handle starts at the rim of the lens: at 45 degrees a radius of 6 reaches about
            // 4.2 units right and down from (15, 16).
            p.drawLine(QPointF(19.5, 20.5), QPointF(26, 27));
            break;
        case Print:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 3, 14, 10));
            p.setBrush(kGrey);
            p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 20, 14, 9));
            break;
        case Exit:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(143, 89, 2));
            p.drawRect(QRectF(5, 3, 14, 26));
            Triangle(p, {18, 10}, {18, 22}, {29, 16}, kRed);
            break;
        case ActorList:
            Person(p, {11, 16}, kBlue);
            Person(p, {21, 18}, kGreen);
            break;
        case Template:
            Page(p);
            Lines(p, 13, 25);
            p.setPen(QPen(kBlue, 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(10, 12, 13, 14));
            break;
        case Add:
            Plus(p, {16, 16}, 10, kGreen);
            break;
        case Delete:
            Minus(p, {16, 16}, 10, kRed);
            break;
        case Options: {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kGrey);
            QPainterPath gear;
            // Each pass adds a tooth at the top and turns the whole path by 45 degrees, so the
            // eight teeth end up evenly spread, the first one back where it started after 360
            // degrees.
            for (int i = 0; i < 8; ++i) {
                gear.addRect(QRectF(-2.5, -13, 5, 6));
                gear = QTransform().rotate(45).map(gear);
            }
            // The teeth reach inwards to 7 and the wheel outwards to 9, so they overlap. Without
            // simplified() the path's odd-even filling would leave those overlaps empty and their
            // inner edges would be outlined.
            gear.addEllipse(QPointF(0, 0), 9, 9);
            p.translate(16, 16);
            p.drawPath(gear.simplified());
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
            break;
        }
        case Property:
            Page(p);
            Lines(p, 13, 17);
            Letter(p, QStringLiteral("i"), kBlue);
            break;
        case Lock:
            Padlock(p, false);
            break;
        case Volume:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kGrey);
            p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(10, 12), QPointF(17, 5),
                                     QPointF(17, 27), QPointF(10, 20), QPointF(4, 20)}));
            p.setBrush(Qt::NoBrush);
            // From -60 degrees over 120 degrees: both waves are centred on the right-hand side,
            // facing away from the speaker.
            p.drawArc(QRectF(13, 10, 8, 12), -60 * 16, 120 * 16);
            p.drawArc(QRectF(12, 5, 16, 22), -60 * 16, 120 * 16);
            break;
        case Record:
            Circle(p, {16, 16}, 10, kRed);
            break;
        case Play:
            Triangle(p, {9, 5}, {9, 27}, {27, 16}, kGreen);
            break;
        case Back:
            // The second triangle's tip touches the middle of the first one's base at x 16, giving
            // a double arrow to the left.
            Triangle(p, {16, 6}, {16, 26}, {3, 16}, kBlue);
            Triangle(p, {29, 6}, {29, 26}, {16, 16}, kBlue);
            break;
        case Stop:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kInk);
            p.drawRect(QRectF(8, 8, 16, 16));
            break;
        case About:
            Circle(p, {16, 16}, 13, kBlue);
            Letter(p, QStringLiteral("i"), kPaper);
            break;
        case Contents:
            Circle(p, {16, 16}, 13, kGreen);
            Letter(p, QStringLiteral("?"), kPaper);
            break;
        case Pause:
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawRect(QRectF(8, 6, 6, 20));
            p.drawRect(QRectF(18, 6, 6, 20));
            break;
        case TimeCorrection:
            Circle(p, {16, 16}, 13, kPaper);
            p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(16, 16), QPointF(16, 7));
            p.drawLine(QPointF(16, 16), QPointF(23, 19));
            break;
        case Folder:
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kYellow);
            p.drawRect(QRectF(3, 9, 26, 18));
            p.drawRect(QRectF(3, 6, 10, 3));
            break;
        case Journal:
            Page(p);
            Lines(p, 9, 25);
            break;
        case Unlock:
            Padlock(p, true);
            break;
        case Information:
            Circle(p, {16, 16}, 13, kBlue);
            Letter(p, QStringLiteral("!"), kPaper);
            break;
        // Count or a number outside the enum paints nothing, which leaves Drawn with a fully
        // transparent icon.
        default:
            break;
    }
}

// The slot is the index, so the names must keep TSlot's order: Save is 2 and finds
// "document-save". A new slot needs its name at the same place. The size comes from Count, so a
// surplus name does not compile, but a missing one does and leaves a null pointer at the end.
constexpr std::array<const char*, Count> kThemeNames = {
    "document-new",
    "document-open",
    "document-save",
    "media-optical",
    "document-print-preview",
    "document-print",
    "application-exit",
    "system-users",
    "text-x-generic-template",
    "list-add",
    "list-remove",
    "preferences-system",
    "document-properties",
    "system-lock-screen",
    "audio-volume-high",
    "media-record",
    "media-playback-start",
    "media-seek-backward",
    "media-playback-stop",
    "help-about",
    "help-contents",
    "media-playback-pause",
    "appointment-new",
    "folder",
    "x-office-document",
    "changes-allow",
    "dialog-information",
};

}  // namespace

QString ThemeName(int slot) {
    return slot >= 0 && slot < Count ? QString::fromLatin1(kThemeNames[slot]) : QString();
}

QIcon Drawn(int slot) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, slot);
    painter.end();
    return QIcon(pixmap);
}

// The drawing is passed as an argument, so it is painted on every call, even when the theme has
// the icon.
QIcon Icon(int slot) {
    return QIcon::fromTheme(ThemeName(slot), Drawn(slot));
}

// The drawing is made once, at the first call, which has to come after the application object
// exists because it needs a pixmap. The theme is asked again on each call.
QIcon ProgramIcon() {
    static const QIcon drawn = [] {
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The helpers keep their 32 unit coordinates and fill the 64 pixel image.
        p.scale(2, 2);
        // A microphone over a page: the hearing's sound and its journal.
        Page(p);
        Lines(p, 21, 25);
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(13, 6, 7, 11), 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        // The lower half of the ellipse, from 180 degrees over another 180, makes the holder; its
        // lowest point (16.5, 20) is where the stem begins.
        p.drawArc(QRectF(10, 8, 13, 12), 180 * 16, 180 * 16);
        p.drawLine(QPointF(16.5, 20), QPointF(16.5, 22));
        return QIcon(pixmap);
    }();
    return QIcon::fromTheme(QStringLiteral("tavrin"), drawn);
}

}  // namespace appicons

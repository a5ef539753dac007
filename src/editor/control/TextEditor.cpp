/*
 * Turns keys, mouse, clipboard and menu choices into changes of a text document, and paints its
 * laid-out pages with the caret and selection. Changes run inside Guarded, which brackets the
 * document update, reports exceptions, repairs the caret and repaints. A new selection is first
 * normalised around whole input fields, then FollowObjects leaves or activates the field at the
 * caret. Attach joins a document to a layout before other methods use either, and Detach takes
 * them apart before the document is replaced or the editor goes. Typing and clipboard edits save
 * an undo state before they touch the text.
 */
#include "editor/control/TextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "core/Error.h"
#include "editor/control/ActiveText.h"
#include "editor/control/ContextMenu.h"
#include "editor/control/FindAction.h"
#include "editor/control/KeyLayout.h"
#include "editor/control/PopupList.h"
#include "editor/dialogs/FindDialog.h"
#include "editor/draw/PageDrawer.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/ObjectProperties.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/Formatting.h"
#include "editor/objects/EditObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"

namespace {

constexpr int MinSimplePadding = 8;  // pixels right of the widest line in the simple view

const QString WrongSelection = QStringLiteral("Некоректне виділення");

const QString DeleteTableQuestion = QStringLiteral("Ви хочете видалити таблицю ?");

// One handler serves all editors. As a static inside the function it is built on first use, so it
// can be set before an editor exists; an empty function means that no handler was given.
std::function<void(const std::exception&)>& ErrorHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

std::function<bool(const QString&)>& QuestionHandler() {
    static std::function<bool(const QString&)> handler;
    return handler;
}

std::function<void(const QString&)>& MessageHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

std::function<QAction*(const QString&)>& MenuActions() {
    static std::function<QAction*(const QString&)> finder;
    return finder;
}

// A question handler, when set, answers in place of the message box. In the box only Ok counts as
// yes, so closing it is a refusal.
bool Ask(QWidget* parent, const QString& question) {
    if (QuestionHandler()) {
        return QuestionHandler()(question);
    }
    return QMessageBox::question(parent, QApplication::applicationName(), question,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// The keys that move the caret. They stay allowed in preview and read-only text, where HandleKey
// drops the other plain keys.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// A modifier pressed alone arrives as a key of its own. HandleKey leaves at once for it, before
// the steps that may move the caret.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta;
}

// The innermost input object owning the position, or none.
TMvTextObject* InputObjectAt(const TMvTextStorage& document, const TMvPosition& position) {
    // An unplaced position has no paragraph to look in, so callers may pass the result of a missed
    // hit test.
    if (!position.IsPlaced()) {
        return nullptr;
    }
    TMvTextObject* object = document.ObjectAt(position.Paragraph(), position.Offset());
    // A plain object inside a field is passed over for the field that holds it. The walk ends with
    // null when no ancestor takes input.
    while (object && !object->IsInputClass()) {
        object = object->Parent();
    }
    return object;
}

// Takes the paragraph and offset as a separate value, so that callers can go on using an old end
// of FSelection after they have set the selection anew.
TMvPosition Copy(const TMvPosition& position) {
    return TMvPosition(position.Paragraph(), position.Offset());
}

}  // namespace

TMvTextEditor::TMvTextEditor(QWidget* parent)
    : QAbstractScrollArea(parent),
      FUndo(*this),
      FFind(std::make_unique<TMvFindProcessor>(*static_cast<IMvFindHost*>(this))) {
    // The object classes are registered before the first document is made below.
    mvobjects::RegisterClasses();
    FFindAction = new TMvEditorFindInteractive(*this);
    // The action's shortcut works only through a widget that holds the action, so making it is not
    // enough. The editor is also its parent and deletes it.
    addAction(FFindAction);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Moves without a pressed button must arrive too: mouseMoveEvent picks the cursor shape and
    // remembers the object under the mouse from them.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    const int flash = QApplication::cursorFlashTime();
    // The flash time is a whole on and off cycle, and each tick flips the caret once, so the timer
    // takes half: 1000 gives 500. A time of zero or less gives 500 as well.
    FBlink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&FBlink, &QTimer::timeout, this, [this] {
        FCaretVisible = !FCaretVisible;
        viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
    });
    FAutoScroll.setInterval(50);
    // Repeats the last drag point every 50 ms, so the view goes on scrolling and the selection
    // growing while the mouse is held still outside.
    connect(&FAutoScroll, &QTimer::timeout, this, [this] { DragTo(FDragPoint); });
    // UpdateFormat writes to both styles as well, and FUpdatingFormat tells the handlers to ignore
    // those changes.
    FInputStyle.OnChange = [this](TMvCustomStyle&) { InputStyleChanged(); };
    FParagraphFormat.OnChange = [this](TMvCustomStyle&) { ParagraphFormatChanged(); };
    // The editor starts with a document of its own, so its methods have one to work on before
    // SetText gives another.
    FOwnDocument = std::make_unique<TMvTextStorage>();
    Attach(*FOwnDocument);
}

TMvTextEditor::~TMvTextEditor() {
    // The popup goes first, as its callback uses the document that Detach lets go.
    FPopup.reset();
    Detach();
    // The dialog was built with a reference to the find processor, so it is deleted here, before
    // the members are destroyed. If it was already forgotten, the pointer is null and nothing
    // happens.
    delete FFindDialog;
}

// Like the setters below, this reaches every editor at once. Passing an empty function brings the
// built-in behaviour back, here a warning in the log.
void TMvTextEditor::SetErrorHandler(std::function<void(const std::exception&)> handler) {
    ErrorHandler() = std::move(handler);
}

void TMvTextEditor::SetQuestionHandler(std::function<bool(const QString&)> handler) {
    QuestionHandler() = std::move(handler);
}

void TMvTextEditor::SetMessageHandler(std::function<void(const QString&)> handler) {
    MessageHandler() = std::move(handler);
}

// The finder gets an action's name and may return null; the menu then leaves the item out or, for
// the object properties, makes an action of its own.
void TMvTextEditor::SetMenuActions(std::function<QAction*(const QString&)> finder) {
    MenuActions() = std::move(finder);
}

// ---- document ----

void TMvTextEditor::Attach(TMvTextStorage& document) {
    FDocument = &document;
    // A document that already has a layout keeps it, and this view shares it. Otherwise the editor
    // makes one, and FOwnLayout being set tells Detach to take it away again.
    if (auto* layout = dynamic_cast<TMvLayout*>(document.Formatter())) {
        FLayout = layout;
    } else {
        FOwnLayout = std::make_unique<TMvLayout>(document, FDevice);
        document.SetFormatter(FOwnLayout.get());
        FLayout = FOwnLayout.get();
        FLayout->Rebuild();
    }
    document.AddView(*this);
    // The callback holds this editor, so Detach must clear it before the editor or its link to the
    // document ends.
    document.OnEditField = [this](TMvTextObject& object) { EditObject(object); };
    TMvPosition start(document.Paragraphs(0), 0);
    // Editable may move the position, so the selection is set from its result and not from the
    // bare start of the text.
    Editable(start, true);
    FSelection.Set(start.Paragraph(), start.Offset(), start.Paragraph(), start.Offset());
    FObjectUnderMouse = nullptr;
    UpdateFormat();
    UpdatePlacement();
    viewport()->update();
    // Changing the document while the editor has the focus brings no focus event, so the active
    // document is updated here.
    if (hasFocus()) {
        mvactive::SetActiveTextStorage(FDocument);
    }
}

// Undoes Attach. It does nothing without a document, and afterwards FDocument and FLayout are null
// until the next Attach.
void TMvTextEditor::Detach() {
    if (!FDocument) {
        return;
    }
    // The find-all marks leave the document with the processor.
    if (FFind->IsOpen()) {
        FFind->Close();
    }
    // Cleared only when it is still this document, since another editor may have made its own the
    // active one.
    if (mvactive::ActiveTextStorage() == FDocument) {
        mvactive::SetActiveTextStorage(nullptr);
    }
    // The selection lets go of its paragraphs while they still exist: SetText may destroy the
    // document right after this method.
    FSelection.Anchor().Unplace();
    FSelection.Active().Unplace();
    FDocument->OnEditField = nullptr;
    FDocument->RemoveView(*this);
    if (FOwnLayout) {
        // The document must drop its pointer to the layout before the layout is deleted. A shared
        // layout is left in place for the other views.
        FDocument->SetFormatter(nullptr);
        FOwnLayout.reset();
    }
    FLayout = nullptr;
    FDocument = nullptr;
}

void TMvTextEditor::SetText(TMvTextStorage& document) {
    // Setting the same document again changes nothing, so the caret and the undo states are kept.
    if (&document == FDocument) {
        return;
    }
    FPopup.reset();
    Detach();
    // The own document is freed only after Detach has left it, and is kept if the caller passes
    // that very document.
    if (&document != FOwnDocument.get()) {
        FOwnDocument.reset();
    }
    Attach(document);
    // The saved states describe the previous document and cannot be applied to the new one.
    FUndo.Reset();
    EnsureCaretVisible();
}

// ---- view ----

void TMvTextEditor::SetViewingMode(TMvViewingMode mode) {
    FViewingMode = mode;
    UpdatePlacement();
    viewport()->update();
}

void TMvTextEditor::SetZoom(int zoom) {
    // Requests are held to -4 to 500 and zero means 100: 700 becomes 500, -9 becomes -4. This is
    // only the request; drawing uses FZoom.
    FRequestedZoom = std::clamp(zoom, -4, 500);
    if (FRequestedZoom == 0) {
        FRequestedZoom = 100;
    }
    UpdatePlacement();
    viewport()->update();
    EnsureCaretVisible();
    CaretChanged();
}

void TMvTextEditor::SetHorzRuler(IMvRulerHook* ruler) {
    // The ruler is not owned here and may be null. CaretChanged follows at once, so that a new
    // ruler shows the present paragraph without waiting for a caret move.
    FRuler = ruler;
    CaretChanged();
}

void TMvTextEditor::LayoutChanged() {
    // A document loaded anew took the caret's paragraph away: the caret goes to its start.
    EnsureCaretPlaced();
    // Unequal counts mean the rectangles are out of date. The test also guards the loops below,
    // which index them by page number.
    bool placementChanged = static_cast<int>(FPageRects.size()) != FLayout->PageCount();
    if (!placementChanged && FViewingMode == vmSimple) {
        // A block that grew or shrank moves the blocks under it.
        int widest = 0;
        // Block rectangles are worked out afresh and compared with those last shown; one
        // difference is enough to place everything again.
        placementChanged = SimpleBlocks(widest) != FShownRects;
    }
    const double scale = Scale();
    for (int i = 0; !placementChanged && i < FLayout->PageCount(); ++i) {
        const TMvPageGeometry& g = FLayout->Pages(i).Geometry;
        const QRect& r = FPageRects[static_cast<size_t>(i)];
        // Sizes are compared in whole pixels, rounded: a paper width of 1000 at a scale of 0.5
        // must stand as 500.
        placementChanged = r.width() != static_cast<int>(std::lround(g.paperWidth * scale)) ||
                           r.height() != static_cast<int>(std::lround(g.paperHeight * scale));
    }
    // Once pages move, the old pixels are of no use, so the whole viewport is repainted and the
    // line-by-line pass is skipped.
    if (placementChanged) {
        UpdatePlacement();
        viewport()->update();
        return;
    }
    // Only the lines this view has not drawn since layout changed them are repainted.
    const quint32 bit = Slot() >= 0 ? 1u << Slot() : 0;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The shown rectangles are in content coordinates, so the viewport is moved by the scroll
    // offset to compare with them.
    const QRect visible(scroll, viewport()->size());
    for (int i = 0; i < FLayout->PageCount(); ++i) {
        const TMvPage& page = FLayout->Pages(i);
        // Pages that the latest format pass did not touch, or that are scrolled out of view, need
        // no look at their lines.
        if (page.FormatPass != FLayout->FormatPass() ||
            !FShownRects[static_cast<size_t>(i)].intersects(visible)) {
            continue;
        }
        for (const TMvPlacedLine& placed : page.Lines) {
            // Each view slot has its own bit, so slot 3 tests the mask 8. A view without a slot
            // has mask 0, and no line passes.
            if (placed.paragraph->Line(placed.line).DrawnMask & bit) {
                viewport()->update(ContentRectOfLine(i, placed).translated(-scroll));
            }
        }
    }
}

bool TMvTextEditor::IsSelected(const TMvParagraph& paragraph, int offset) const {
    // The start belongs to the selection and the end does not: a selection from 2 to 5 holds the
    // offsets 2, 3 and 4.
    if (FSelection.IsEmpty()) {
        return false;
    }
    // The const is cast away only because a position takes a plain pointer; the paragraph is just
    // compared.
    const TMvPosition here(const_cast<TMvParagraph*>(&paragraph), offset);
    return FSelection.Start().Compare(here) <= 0 && here.Compare(FSelection.End()) < 0;
}

QRect TMvTextEditor::CaretRect() const {
    return RectOf(Caret());
}

QRect TMvTextEditor::RectOf(const TMvPosition& position) const {
    QPoint top;
    int height = 0;
    // A position that layout cannot place gives an empty rectangle.
    if (!PixelOf(position, top, height)) {
        return {};
    }
    // As high as the font of the character before the position (after it at a paragraph's
    // start), standing on the line's baseline.
    auto* p = static_cast<TMvTextParagraph*>(position.Paragraph());
    // In a paragraph of length 10, position 5 takes the font of character 4, and position 0 that
    // of character 0. A position past the end is held to the last character, 9.
    const int offset = std::max(0, std::min(position.Offset() - 1, p->Length() - 1));
    int line = 0;
    // Finds the first line whose last character reaches the offset. The bound keeps the search on
    // the final line if none does.
    while (line + 1 < p->LineCount() &&
           static_cast<const TMvTextLineFormat&>(p->Line(line)).Last < offset) {
        ++line;
    }
    const auto& format = static_cast<const TMvTextLineFormat&>(p->Line(line));
    const TMvFontMetrics& metrics = FLayout->Styles().At(*p, offset).metrics;
    const double scale = Scale();
    // A font that does not fit the line keeps the top and height that PixelOf gave for the line.
    if (metrics.charHeight > 0 && metrics.charHeight <= format.Height) {
        // The top moves down by the difference of the two baselines: 20 for the line and 12 for
        // the font give 8 pixels at a scale of 1.
        top.ry() += static_cast<int>(std::lround((format.BaseLine - metrics.baseLine) * scale));
        height = std::max(1, static_cast<int>(std::lround(metrics.charHeight * scale)));
    }
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The caret is two pixels wide and starts one pixel left of the position, so it straddles the
    // gap between two characters.
    return QRect(top - scroll - QPoint(1, 0), QSize(2, height));
}

void TMvTextEditor::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // The viewport does not fill its own background, so the area around the pages is painted here
    // before they go over it.
    painter.fillRect(clip, palette().color(QPalette::Dark));
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    TMvPageDrawer drawer(*FLayout);
    // The layout may hold another number of pages than were last placed, so the loop stops at the
    // shorter of the two.
    for (int i = 0; i < FLayout->PageCount() && i < static_cast<int>(FPageRects.size()); ++i) {
        const QRect r = FPageRects[static_cast<size_t>(i)].translated(-scroll);
        QRect shown = FShownRects[static_cast<size_t>(i)].translated(-scroll);
        if (FViewingMode == vmSimple) {
            // The block takes the view's width, with the paper's colour around the text.
            shown.setLeft(0);
            shown.setRight(std::max(shown.right() + MinSimplePadding, viewport()->width()));
        }
        if (!shown.intersects(clip)) {
            continue;
        }
        painter.save();
        // Drawing is kept to the part of the block that is both shown and damaged, so a page
        // cannot paint over its neighbour. The save and restore around it undo the clip and the
        // shift below.
        painter.setClipRect(shown.intersected(clip));
        if (FViewingMode == vmSimple) {
            painter.fillRect(shown, Qt::white);
        }
        // The shift goes to the corner of the whole page rectangle, not of the shown part, which
        // may begin further in.
        painter.translate(r.topLeft());
        drawer.DrawPage(painter, i, FZoom, logicalDpiX(), this, false);
        painter.restore();
    }
    // Remembers where the caret was really drawn, so that Guarded can erase it there after the
    // text has moved. An empty rectangle means that none was drawn.
    FCaretPainted = QRect();
    if (hasFocus() && FCaretVisible && FSelection.IsEmpty()) {
        FCaretPainted = CaretRect();
        painter.fillRect(FCaretPainted, Qt::black);
    }
}

void TMvTextEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdatePlacement();
    viewport()->update();
}

void TMvTextEditor::scrollContentsBy(int dx, int dy) {
    // Moves the pixels already on screen, which leaves only the uncovered strip to paint.
    viewport()->scroll(dx, dy);
    UpdateScrollBars();
    // The ruler's left edge depends on the horizontal scroll, so it has to hear of a scroll though
    // the caret stays in its place.
    CaretChanged();
}

void TMvTextEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    mvactive::SetActiveTextStorage(FDocument);
    // The caret starts in its visible phase, so it shows at once and not half a cycle later.
    FCaretVisible = true;
    FBlink.start();
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

// The active document stays set when the focus leaves; only the blinking stops. The repaint erases
// the caret, because paintEvent draws it only with the focus.
void TMvTextEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    FBlink.stop();
    viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

// ---- running operations ----

void TMvTextEditor::Guarded(const std::function<void()>& operation) {
    // The band of the selection as it stands, so that a changed selection is repainted.
    const TMvPosition oldStart = Copy(FSelection.Start());
    // The old ends are copied and measured before the operation, as afterwards their lines may
    // have moved or gone.
    const TMvPosition oldEnd = Copy(FSelection.End());
    const bool hadSelection = !FSelection.IsEmpty();
    QPoint oldTop, oldBottom;
    int oldTopHeight = 0, oldBottomHeight = 0;
    const bool oldBand = hadSelection && PixelOf(oldStart, oldTop, oldTopHeight) &&
                         PixelOf(oldEnd, oldBottom, oldBottomHeight);
    const QRect oldCaret = FCaretPainted;
    // Kept only to compare addresses later. The operation may delete the paragraph, so this
    // pointer must not be followed after it.
    const TMvParagraph* oldCaretParagraph = Caret().Paragraph();
    const int oldCaretOffset = Caret().Offset();
    try {
        // The bracket closes at the end of the try block, and on an exception before the catch
        // body runs. An exception ends here: callers go on after Guarded as if the operation had
        // returned.
        TMvUpdateBracket update(*FDocument);
        operation();
    } catch (const std::exception& error) {
        // The caret is repaired before the handler is told, because a handler that opens a dialog
        // can cause a repaint.
        EnsureCaretPlaced();
        if (ErrorHandler()) {
            ErrorHandler()(error);
        } else {
            qWarning().noquote() << QString::fromUtf8(error.what());
        }
    }
    EnsureCaretPlaced();
    // The format is read again only if the caret moved, so a character style picked for the next
    // typed text outlives an operation that leaves the caret alone.
    if (Caret().Paragraph() != oldCaretParagraph || Caret().Offset() != oldCaretOffset) {
        UpdateFormat();
    }
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (oldBand) {
        // The band spans the view's width with two pixels to spare above and below. With tops at
        // 100 and 140, a last height of 20 and no scroll, it runs from 98 to 162.
        viewport()->update(QRect(0, oldTop.y() - scroll.y() - 2, viewport()->width(),
                                 oldBottom.y() + oldBottomHeight - oldTop.y() + 4));
    } else if (hadSelection) {
        // An end of the old selection could not be measured, so the whole view is repainted.
        viewport()->update();
    }
    if (!FSelection.IsEmpty()) {
        UpdatePositionRange(FSelection.Start(), FSelection.End());
    }
    viewport()->update(oldCaret.adjusted(-2, -2, 2, 2));
    // Every operation shows the caret and starts the blink anew, so it does not vanish while the
    // user types or moves.
    FCaretVisible = true;
    if (hasFocus()) {
        FBlink.start();
    }
    // Scrolling comes before the last caret repaint, since it changes where the caret stands in
    // the viewport.
    EnsureCaretVisible();
    viewport()->update(CaretRect().adjusted(-2, -2, 2, 2));
    CaretChanged();
}

// Repairs the selection after text has gone. A bad caret sends both ends to the start of the
// document, while a bad anchor alone is pulled to the caret. It relies on the document having a
// paragraph 0.
void TMvTextEditor::EnsureCaretPlaced() {
    auto valid = [this](const TMvPosition& p) {
        // An offset equal to the length still counts as placed; one more does not.
        return p.IsPlaced() && p.Offset() <= p.Paragraph()->Length();
    };
    if (!valid(FSelection.Active())) {
        TMvPosition start(FDocument->Paragraphs(0), 0);
        Editable(start, true);
        FSelection.Set(start.Paragraph(), start.Offset(), start.Paragraph(), start.Offset());
    } else if (!valid(FSelection.Anchor())) {
        Collapse();
    }
}

void TMvTextEditor::CaretChanged() {
    if (FRuler && FDocument && !FPageRects.empty()) {
        int textLeft = 0;
        TMvLayout::Point point;
        if (FLayout->PointOfPosition(Caret(), point)) {
            // The distance from the viewport's left edge to the text: a page at 10, a scroll of 30
            // and a margin of 100 at a scale of 0.5 give 10 - 30 + 50 = 30. It stays 0 if the
            // caret cannot be placed.
            textLeft = FPageRects[static_cast<size_t>(point.page)].x() -
                       horizontalScrollBar()->value() +
                       static_cast<int>(FLayout->Pages(point.page).Geometry.text.left * Scale());
        }
        FRuler->EditorChanged(Caret().Paragraph(), textLeft, FZoom);
    }
    // Sent after scrolling and zooming too, so a receiver cannot take it as proof that the caret
    // changed its position.
    emit CaretMoved();
}

// ---- caret and selection ----

void TMvTextEditor::SetCaret(const TMvPosition& position, bool extend) {
    Guarded([&] {
        // Copied first, because the caller may pass one of the selection's own ends, which Set
        // changes.
        TMvPosition p = Copy(position);
        const TMvPosition anchor = extend ? Copy(FSelection.Anchor()) : p;
        FSelection.Set(anchor.Paragraph(), anchor.Offset(), p.Paragraph(), p.Offset());
        FCaretAtLineEnd = false;
        FDesiredX = -1;
        // Ends the typing run, so the next typed character saves an undo state of its own.
        FTypingRun = false;
        // Normalising may move the caret's end, so the fields are followed only after it, from the
        // final place.
        NormaliseSelection();
        FollowObjects();
    });
}

// The second end becomes the caret and may lie before the anchor. Either can still be widened over
// a field.
void TMvTextEditor::SetSelection(const TMvPosition& anchor, const TMvPosition& active) {
    Guarded([&] {
        FSelection.Set(anchor.Paragraph(), anchor.Offset(), active.Paragraph(), active.Offset());
        FTypingRun = false;
        NormaliseSelection();
        FollowObjects();
    });
}

// Brings the anchor to the caret, whichever way the selection ran. No text is deleted.
void TMvTextEditor::Collapse() {
    FSelection.Anchor().SetPosition(FSelection.Active().Paragraph(), FSelection.Active().Offset());
}

// Adjusts a selection so that it takes a field whole unless both ends are in it. The work is done
// on ordered ends, and the caret is put back on the side it came from.
void TMvTextEditor::NormaliseSelection() {
    if (FSelection.IsEmpty()) {
        return;
    }
    TMvPosition anchor = Copy(FSelection.Anchor());
    TMvPosition active = Copy(FSelection.Active());
    // Ends that cannot be brought into one flow leave only the caret.
    if (!LiftToOneFlow(anchor, active)) {
        Collapse();
        return;
    }
    const bool anchorFirst = anchor.Compare(active) <= 0;
    TMvPosition start = anchorFirst ? anchor : active;
    TMvPosition end = anchorFirst ? active : anchor;
    // Preview text is not edited through its fields, so a selection there may cut through them and
    // only the lifted ends are taken.
    if (FDocument->TextMode() == tmPreview) {
        FSelection.Set(anchor.Paragraph(), anchor.Offset(), active.Paragraph(), active.Offset());
        return;
    }
    TMvTextObject* startObject = InputObjectAt(*FDocument, start);
    TMvTextObject* endObject = InputObjectAt(*FDocument, end);
    // An end inside a field that the other end is not in goes out over the field.
    if (startObject && startObject != endObject && !(endObject && endObject->IsWithin(startObject))) {
        // With a field at 10 to 20 and a selection from 15 to 30, the start goes back to 10. If
        // the other end is in a field nested within this one, the start stays.
        start = Copy(startObject->BeginPos());
    }
    if (endObject && endObject != startObject && !(startObject && startObject->IsWithin(endObject))) {
        end = Copy(endObject->EndPos());
    }
    // After the widening, protected text still allows no selection between two fields or between a
    // field and the text around it.
    if (FDocument->TextMode() == tmProtected &&
        InputObjectAt(*FDocument, start) != InputObjectAt(*FDocument, end)) {
        Collapse();
        return;
    }
    // A selection made backwards stays backwards, so extending it further moves the same end.
    if (anchorFirst) {
        FSelection.Set(start.Paragraph(), start.Offset(), end.Paragraph(), end.Offset());
    } else {
        FSelection.Set(end.Paragraph(), end.Offset(), start.Paragraph(), start.Offset());
    }
}

void TMvTextEditor::FollowObjects() {
    // Activating or leaving a field may itself move the caret and lead back here. The flag stops
    // that second round.
    if (FMovingCaret || FDocument->TextMode() == tmPreview) {
        return;
    }
    const QScopedValueRollback moving(FMovingCaret, true);
    TMvTextObject* target = InputObjectAt(*FDocument, Caret());
    TMvTextObject* active = TMvTextObject::ActiveObject();
    // There is one active object for all editors. One that belongs to another document is left
    // alone.
    if (active && active != target && active->Document() == FDocument) {
        TMvTextObject* next = target;
        try {
            active->Deactivate(TMvTextObject::erElsewhere, next);
        } catch (const std::exception&) {
            // The field refused to be left: the caret goes back into it.
            if (active->IsActive() && active->IsPlaced()) {
                FMovingCaret = false;
                EditObject(*active);
            }
            // Thrown again once the caret is back, so that Guarded reports the refusal and the
            // target is not activated.
            throw;
        }
    }
    if (target && !target->IsActive()) {
        const bool empty = target->IsEmpty();
        // Only an empty field in protected text gets the selection to set. In other cases the
        // field gets null, and the caret stays where the user put it.
        target->Activate(FDocument->TextMode() == tmProtected && empty ? &FSelection : nullptr);
    }
}

// Grows the selection both ways from one character, over neighbours of the same character class.
void TMvTextEditor::SelectWord(const TMvPosition& position) {
    TMvParagraph* p = position.Paragraph();
    if (!p || p->IsTable()) {
        return;
    }
    const int mark = p->ParagraphMarkOffset();
    // At the paragraph's end the last character is taken: with the mark at 5, offset 5 becomes 4.
    int at = std::min(position.Offset(), std::max(0, mark - 1));
    // A paragraph with nothing but its mark has no word to select.
    if (mark == 0) {
        return;
    }
    const int cls = p->CharClass(at);
    int from = at;
    int to = at + 1;
    while (from > 0 && p->CharClass(from - 1) == cls) {
        --from;
    }
    while (to < mark && p->CharClass(to) == cls) {
        ++to;
    }
    // In "ab cd" a double click at offset 4 selects 3 to 5, provided the letters share a class
    // that the space does not have.
    SetSelection(TMvPosition(p, from), TMvPosition(p, to));
}

// Gives the innermost object of any class, unlike InputObjectAt, which climbs to a field.
TMvTextObject* TMvTextEditor::CaretObject() const {
    return Caret().IsPlaced() ? FDocument->ObjectAt(Caret().Paragraph(), Caret().Offset())
                              : nullptr;
}

// The active object counts only if it takes input and belongs to this editor's document; otherwise
// the result is null.
TMvInputObject* TMvTextEditor::ActiveInput() const {
    auto* active = dynamic_cast<TMvInputObject*>(TMvTextObject::ActiveObject());
    return active && active->Document() == FDocument ? active : nullptr;
}

// Keeps an insertion inside the value of the active field in protected text. Parts 1 and 2 bound
// the value, so a field with fewer than three parts is left alone.
void TMvTextEditor::ClampIntoValue(TMvPosition& position) const {
    const TMvInputObject* active = ActiveInput();
    if (FDocument->TextMode() != tmProtected || !active || active->PartCount() < 3) {
        return;
    }
    const TMvBookmark& begin = active->BasePoint(1);
    const TMvBookmark& end = active->BasePoint(2);
    // Bounds in different paragraphs or less than two apart leave the position as it is, since
    // begin + 1 would pass end - 1.
    if (begin.Paragraph() != end.Paragraph() || end.Offset() - begin.Offset() < 2) {
        return;
    }
    // With bounds 10 and 15, a position up to 10 becomes 11, one from 15 on becomes 14, and 12
    // stays.
    if (position.Compare(begin) <= 0) {
        position = TMvPosition(begin.Paragraph(), begin.Offset() + 1);
    } else if (position.Compare(end) >= 0) {
        position = TMvPosition(end.Paragraph(), end.Offset() - 1);
    }
}

// Text outside any object may be edited as far as this test goes; inside one, the object decides.
bool TMvTextEditor::CaretObjectAllowsEdit() const {
    const TMvTextObject* object = CaretObject();
    return !object || object->AllowEdit();
}

// Only protected text asks the field. In the other modes a field's content is typed like any text.
bool TMvTextEditor::DirectInputAllowed() const {
    if (FDocument->TextMode() != tmProtected) {
        return true;
    }
    const TMvInputObject* active = ActiveInput();
    return !active || active->DirectInput();
}

void TMvTextEditor::Beep() const {
    // A beep hook, when set, replaces the system sound.
    if (mvinput::Beep) {
        mvinput::Beep();
    } else {
        QApplication::beep();
    }
}

// Gives the caret as plain numbers, which can still be used after paragraphs are replaced.
// RestoreCaret takes them back.
void TMvTextEditor::CaretPlace(int& paragraph, int& offset) const {
    paragraph = Caret().IsPlaced() ? Caret().Paragraph()->Index() : 0;
    offset = Caret().Offset();
}

void TMvTextEditor::RestoreCaret(int paragraph, int offset) {
    // The text may have become shorter since the numbers were taken: paragraph 7 in a document of
    // 3 becomes 2, and the offset is held to the paragraph mark.
    paragraph = std::clamp(paragraph, 0, FDocument->ParagraphCount() - 1);
    TMvParagraph* p = FDocument->Paragraphs(paragraph);
    TMvPosition position(p, std::clamp(offset, 0, p->ParagraphMarkOffset()));
    const TMvInputObject* active = ActiveInput();
    if (FDocument->TextMode() == tmProtected && active && active->PartCount() >= 3) {
        // The restored value may be shorter than the one the caret stood in: the caret stays in
        // the field, so that no search runs through the rest of the text.
        if (position.Compare(active->BasePoint(2)) > 0) {
            position = Copy(active->BasePoint(2));
        } else if (position.Compare(active->BasePoint(1)) < 0) {
            position = Copy(active->BasePoint(1));
        }
        if (!FDocument->IsEditable(position)) {
            FDocument->NearestEditablePosition(position, false);
        }
    }
    Editable(position, true);
    FSelection.Set(position.Paragraph(), position.Offset(), position.Paragraph(),
                   position.Offset());
    FTypingRun = false;
    // The restored text may have put the caret in another field than the active one, so the active
    // field is brought in line.
    FollowObjects();
}

// The index of the active object in this document, or -1 if there is none. RecordTyping saves it
// with the undo state.
int TMvTextEditor::ActiveObjectIndex() const {
    const TMvTextObject* active = TMvTextObject::ActiveObject();
    return active && active->Document() == FDocument ? active->Index() : -1;
}

// ---- objects ----

void TMvTextEditor::EditObject(TMvTextObject& object) {
    if (!object.IsPlaced()) {
        return;
    }
    // While the caret is set and the field activated, FollowObjects must not react to the
    // half-done move.
    const QScopedValueRollback moving(FMovingCaret, true);
    // Taken before Activate, which can change the active object.
    TMvTextObject* previous = ActiveInput();
    // A field with a value part is entered at the value's beginning, any other object at its own
    // start.
    const TMvBookmark& start = object.PartCount() >= 3 ? object.BasePoint(1) : object.BeginPos();
    FSelection.Set(start.Paragraph(), start.Offset(), start.Paragraph(), start.Offset());
    if (!object.IsActive()) {
        try {
            object.Activate(&FSelection);
        } catch (const std::exception&) {
            // The field being edited refused to be left: the caret goes back into it.
            if (previous && previous != &object && previous->IsActive() && previous->IsPlaced()) {
                // This goes one level deep at most: the previous field is still active, so the
                // inner call skips Activate.
                EditObject(*previous);
            }
            throw;
        }
    }
    // Activation may have made a selection, which is kept. Only a bare caret is moved into the
    // value and to an editable place.
    if (FSelection.IsEmpty()) {
        TMvPosition p = Copy(Caret());
        ClampIntoValue(p);
        Editable(p, true);
        FSelection.Set(p.Paragraph(), p.Offset(), p.Paragraph(), p.Offset());
    }
    FTypingRun = false;
}

void TMvTextEditor::NextInputObject(int direction) {
    // Moves the caret to another field in protected text. Direction 0 goes forward, any other
    // value backward.
    Guarded([&] {
        if (FDocument->TextMode() != tmProtected) {
            return;
        }
        TMvTextObject* next = nullptr;
        if (TMvTextObject* active = ActiveInput()) {
            try {
                // The field being left puts its successor into next, which stays null if it names
                // none.
                active->Deactivate(direction == 0 ? TMvTextObject::erForward
                                                  : TMvTextObject::erBackward,
                                   next);
            } catch (const std::exception&) {
                // The field refused to be left: the caret goes back into it.
                if (active->IsActive() && active->IsPlaced()) {
                    EditObject(*active);
                }
                throw;
            }
        } else {
            // With no active field the first one is taken, whichever direction was asked for.
            next = FDocument->FirstInputObject();
        }
        if (next) {
            EditObject(*next);
        } else {
            // No field to go to: a beep is the only effect besides the leaving of the old field.
            Beep();
        }
    });
}

void TMvTextEditor::ShowFieldPopup(TMvButtoniseObject& field) {
    // Only a list field has lines to show. Other fields, and read-only text, open nothing.
    auto* list = dynamic_cast<TMvComboBoxObject*>(&field);
    if (!list || FReadOnly) {
        return;
    }
    // The callback keeps the index and not the pointer, as the object may be gone by the time a
    // line is chosen.
    const int index = list->Index();
    FPopup = std::make_unique<TMvPopupListBox>(list->PopupItems(), list->PopupCurrent(), this);
    FPopup->OnChoose = [this, index](int row) {
        Guarded([&] {
            if (index >= FDocument->ObjectCount()) {
                return;
            }
            // Looked up again by index and tested for its class, since another object may stand
            // there now.
            auto* chosen = dynamic_cast<TMvComboBoxObject*>(FDocument->Objects(index));
            if (!chosen) {
                return;
            }
            // The state is saved before the field is entered and its value replaced, so that undo
            // can bring back the old value.
            FUndo.SaveState(ukCaret, false, index);
            EditObject(*chosen);
            chosen->ChoosePopupItem(row);
            FTypingRun = false;
        });
        // The popup took the focus when it opened, so it is handed back once the choice has been
        // made.
        setFocus();
    };
    QPoint top;
    int height = 0;
    // If the field's end has no place on a page, the caret's place serves for the height of the
    // list.
    if (!PixelOf(field.EndPos(), top, height)) {
        PixelOf(Caret(), top, height);
    }
    TMvLayout::Point begin;
    int left = top.x();
    if (FLayout->PointOfPosition(field.BeginPos(), begin) && begin.page >= 0) {
        left = FPageRects[static_cast<size_t>(begin.page)].x() +
               static_cast<int>(std::lround(begin.x * Scale()));
    }
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The places are in content coordinates: the scroll offset comes off first, then the point is
    // turned into a screen position.
    const QPoint below = viewport()->mapToGlobal(QPoint(left, top.y() + height) - scroll);
    // The list is 1 to 8 rows high: an empty one gets 1 row, one of 20 lines gets 8 and scrolls.
    const int rows = std::min(8, std::max(1, FPopup->count()));
    FPopup->setGeometry(below.x(), below.y(), TMvButtoniseObject::PopupWidth,
                        rows * FPopup->sizeHintForRow(0) + 2 * FPopup->frameWidth() + 2);
    FPopup->show();
    FPopup->setFocus();
}

// ---- editing ----

void TMvTextEditor::InsertAtCaret(const QString& text) {
    // A selection is replaced by the new text. No undo state is saved here, so callers save it
    // before the call, while the selection still stands.
    if (!FSelection.IsEmpty()) {
        FDocument->DeleteSelection(FSelection);
        Collapse();
    }
    // The caret is held to the field's value only after the deletion, which may have moved both
    // the caret and the bounds.
    TMvPosition place = Copy(Caret());
    ClampIntoValue(place);
    if (place.Compare(Caret()) != 0) {
        FSelection.Set(place.Paragraph(), place.Offset(), place.Paragraph(), place.Offset());
    }
    const TMvPosition at = Copy(Caret());
    FDocument->InsertText(at, text);
    // Leaves no selection: the anchor is brought to where the insertion left the caret.
    Collapse();
}

void TMvTextEditor::RecordTyping(QChar c) {
    // A word begins at the first character after a space. Typing "ab cd" saves a state before a
    // and before c, so undo goes back a word at a time and the space goes with the word before it.
    const bool wordStart = FLastTyped == u' ' && c != u' ';
    if (!FTypingRun || wordStart) {
        const bool isProtected = FDocument->TextMode() == tmProtected;
        FUndo.SaveState(ukTyping, !isProtected, ActiveObjectIndex());
    }
    FTypingRun = true;
    FLastTyped = c;
}

void TMvTextEditor::TypeChar(QChar c) {
    const TMvTextMode mode = FDocument->TextMode();
    // These cases are refused without a sound: the text or object as a whole cannot be changed.
    if (FReadOnly || mode == tmPreview || (mode == tmProtected && FDocument->ObjectCount() == 0) ||
        !CaretObjectAllowsEdit()) {
        return;
    }
    // Here the text can be edited, but not at this place, so the user hears a beep.
    if (!DirectInputAllowed() || !FDocument->IsEditable(Caret()) ||
        (mode == tmProtected && !InputObjectAt(*FDocument, Caret()))) {
        Beep();
        return;
    }
    // Recorded before the overwriting deletion, so that one undo brings the overwritten character
    // back as well.
    RecordTyping(c);
    if (FOverwrite && FSelection.IsEmpty()) {
        TMvParagraph* p = Caret().Paragraph();
        // At the paragraph mark there is nothing to overwrite. Deleting the mark would join the
        // next paragraph, so the character is just inserted.
        if (Caret().Offset() < p->ParagraphMarkOffset()) {
            TMvSelection under;
            under.Set(p, Caret().Offset(), p, Caret().Offset() + 1);
            FDocument->DeleteSelection(under);
        }
    }
    // The selection's start is where the new character will stand once the selected text is gone.
    // It has to be read before the insertion.
    const TMvPosition from = Copy(FSelection.Start());
    InsertAtCaret(QString(c));
    if (FInputStyleChosen && from.IsPlaced() && from.Paragraph() == Caret().Paragraph() &&
        from.Offset() < Caret().Offset()) {
        // The formatting chosen for the caret goes to what was typed.
        TMvSelection typed;
        typed.Set(from.Paragraph(), from.Offset(), Caret().Paragraph(), Caret().Offset());
        mvformat::SetCharStyle(*FDocument, typed, FInputStyle);
    }
}

void TMvTextEditor::TypeText(const QString& text) {
    Guarded([&] {
        for (QChar c : text) {
            // Control characters below 32 are dropped, such as tab (9) and carriage return (13).
            if (c.unicode() >= 32) {
                TypeChar(c);
            }
        }
    });
}

// Deletes the selection, or else one step before or after the caret. Callers save the undo state
// and check for read-only text first.
void TMvTextEditor::DeleteChar(bool backward) {
    // A field that takes no direct input cannot lose single characters, so the key empties its
    // whole value.
    if (!DirectInputAllowed()) {
        if (TMvInputObject* active = ActiveInput()) {
            active->SetValueText(QString());
        }
        return;
    }
    if (!FSelection.IsEmpty()) {
        FDocument->DeleteSelection(FSelection);
        Collapse();
        return;
    }
    const TMvPosition caret = Copy(Caret());
    TMvPosition step = caret;
    // At the end of the text in that direction there is no step to take.
    if (!(backward ? FDocument->PriorPosition(step) : FDocument->NextPosition(step))) {
        Beep();
        return;
    }
    // The range runs from the lower to the higher position, whichever way the key deletes.
    const TMvPosition from = backward ? step : caret;
    const TMvPosition to = backward ? caret : step;
    TMvParagraph* p = from.Paragraph();
    const bool protectedText = FDocument->TextMode() == tmProtected;
    if (!protectedText && from.Offset() < p->Length()) {
        // Stepping into or out of a field selects the field instead of deleting a part of it.
        TMvTextObject* charObject = p->ObjectOfChar(from.Offset());
        while (charObject && !charObject->IsInputClass()) {
            charObject = charObject->Parent();
        }
        TMvTextObject* caretObject = InputObjectAt(*FDocument, caret);
        if (charObject != caretObject) {
            TMvTextObject* over = charObject ? charObject : caretObject;
            // With a field at 10 to 20 and the caret at 10 outside it, Delete only selects 10 to
            // 20. The next Delete finds a selection and removes the field.
            FSelection.Set(over->BeginPos().Paragraph(), over->BeginPos().Offset(),
                           over->EndPos().Paragraph(), over->EndPos().Offset());
            return;
        }
    }
    if (!FDocument->IsEditable(from) || !FDocument->IsEditable(to)) {
        return;
    }
    if (protectedText && from.Offset() < p->Length()) {
        const QChar c = p->GetText(from.Offset(), from.Offset() + 1).front();
        // The two characters that mark a value's beginning and end stay, and so does a character
        // whose deletion would cross a field's border.
        if (c == mvinput::TextBegin || c == mvinput::TextEnd ||
            InputObjectAt(*FDocument, from) != InputObjectAt(*FDocument, to)) {
            return;
        }
    }
    TMvSelection range;
    range.Set(from.Paragraph(), from.Offset(), to.Paragraph(), to.Offset());
    FDocument->DeleteSelection(range);
    Collapse();
}

void TMvTextEditor::DeleteSelection(bool backward) {
    Guarded([&] {
        if (FReadOnly) {
            return;
        }
        // The kind of state depends on the selection, so it is saved before DeleteChar changes it.
        FUndo.SaveState(FSelection.IsEmpty() ? ukCaret : ukSelection);
        FTypingRun = false;
        DeleteChar(backward);
    });
}

void TMvTextEditor::SplitParagraph() {
    FUndo.SaveState(ukCaret);
    // A paragraph break goes in as the pair CR LF, and like any inserted text it replaces a
    // selection.
    InsertAtCaret(QStringLiteral("\r\n"));
    FTypingRun = false;
}

// ---- clipboard ----

void TMvTextEditor::CopySelection() {
    Guarded([&] {
        if (FSelection.IsEmpty()) {
            return;
        }
        TMvTextObject* a = InputObjectAt(*FDocument, FSelection.Start());
        TMvTextObject* b = InputObjectAt(*FDocument, FSelection.End());
        // A selection that begins in one field and ends in another is refused with an error. One
        // with an end in plain text passes, as does any in preview.
        if (a && b && a != b && FDocument->TextMode() != tmPreview) {
            throw EError(WrongSelection);
        }
        // The clipboard takes ownership of the data, so the smart pointer releases it.
        QApplication::clipboard()->setMimeData(
            mvclipboard::CopyToMimeData(*FDocument, FSelection).release());
    });
}

void TMvTextEditor::CutSelection() {
    Guarded([&] {
        if (FSelection.IsEmpty() || FReadOnly || !CaretObjectAllowsEdit() ||
            !DirectInputAllowed()) {
            return;
        }
        CopySelection();
        FUndo.SaveState(ukSelection);
        FDocument->DeleteSelection(FSelection);
        Collapse();
        FTypingRun = false;
    });
}

void TMvTextEditor::PasteSelection() {
    Guarded([&] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The clipboard may hold nothing, so the pointer is tested before its content. A table's
        // own paragraph is not a place for text.
        if (FReadOnly || !data || !mvclipboard::CanPaste(*data) || !CaretObjectAllowsEdit() ||
            !DirectInputAllowed() || Caret().Paragraph()->IsTable()) {
            return;
        }
        if (FDocument->TextMode() == tmProtected && !InputObjectAt(*FDocument, Caret())) {
            Beep();
            return;
        }
        // Saved before the selection is deleted, so that one undo removes the pasted text and
        // restores what it replaced.
        FUndo.SaveState(FSelection.IsEmpty() ? ukCaret : ukSelection);
        FTypingRun = false;
        if (!FSelection.IsEmpty()) {
            FDocument->DeleteSelection(FSelection);
            Collapse();
        }
        TMvParagraph* p = Caret().Paragraph();
        // A caret beyond the paragraph mark is brought back to it before the text goes in.
        if (Caret().Offset() > p->ParagraphMarkOffset()) {
            FSelection.Set(p, p->ParagraphMarkOffset(), p, p->ParagraphMarkOffset());
        }
        const TMvPosition after =
            mvclipboard::PasteFromMimeData(*FDocument, Copy(Caret()), *data);
        // Without a placed result the caret stays where the paste left it.
        if (after.IsPlaced()) {
            FSelection.Set(after.Paragraph(), after.Offset(), after.Paragraph(), after.Offset());
        }
    });
}

// ---- undo ----

void TMvTextEditor::Undo() {
    Guarded([&] {
        FTypingRun = false;
        FUndo.Undo();
        // Asked for outright, because the caret can return to the same place with other formatting
        // under it, and Guarded refreshes only after a move.
        UpdateFormat();
    });
}

void TMvTextEditor::Redo() {
    Guarded([&] {
        FTypingRun = false;
        FUndo.Redo();
        UpdateFormat();
    });
}

// ---- formatting ----

void TMvTextEditor::UpdateFormat() {
    if (!FDocument || !Caret().IsPlaced()) {
        return;
    }
    // Filling the two styles fires their change handlers. Without this flag, merely moving the
    // caret would write formatting into the document.
    const QScopedValueRollback updating(FUpdatingFormat, true);
    // Reading the format at a new place drops a style that was picked but not yet used.
    FInputStyleChosen = false;
    // An empty selection at the caret is used even when text is selected, so the styles show the
    // format at the caret.
    TMvSelection at;
    at.Set(Caret().Paragraph(), Caret().Offset(), Caret().Paragraph(), Caret().Offset());
    mvformat::GetCharStyle(*FDocument, at, FInputStyle);
    mvformat::GetParagraphStyle(*FDocument, at, FParagraphFormat);
}

void TMvTextEditor::InputStyleChanged() {
    if (FUpdatingFormat) {
        return;
    }
    // With nothing selected the choice is only remembered, and TypeChar gives it to the next typed
    // character.
    if (FSelection.IsEmpty()) {
        FInputStyleChosen = true;
        return;
    }
    Guarded([&] { mvformat::SetCharStyle(*FDocument, FSelection, FInputStyle); });
}

void TMvTextEditor::ParagraphFormatChanged() {
    if (FUpdatingFormat) {
        return;
    }
    // An empty selection formats the caret's paragraph.
    // The ruler hears of it when the operation ends, as after every operation.
    Guarded([&] { mvformat::SetParagraphStyle(*FDocument, FSelection, FParagraphFormat); });
}

// ---- find and replace ----

void TMvTextEditor::FindInteractive() {
    if (FFind->IsOpen()) {
        FFind->ShowDialog();
        return;
    }
    FFind->FindMode = fmInteractive;
    FFind->Open();
}

TMvPosition TMvTextEditor::FindCaret() const {
    return Copy(Caret());
}

void TMvTextEditor::FindClearSelection() {
    // The caret is copied before both ends are set to it, which leaves it in place without a
    // selection.
    const TMvPosition caret = Copy(Caret());
    SetSelection(caret, caret);
}

TMvTextObject* TMvTextEditor::FindCaretObject() const {
    return ActiveInput();
}

void TMvTextEditor::FindMessage(const QString& text) {
    if (MessageHandler()) {
        MessageHandler()(text);
        return;
    }
    // An open find dialog becomes the parent, so that the message appears over it and not behind
    // it.
    QWidget* parent = FFindDialog ? static_cast<QWidget*>(FFindDialog) : this;
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

void TMvTextEditor::FindShowDialog(TMvFindProcessor& processor) {
    // The dialog is made and placed once. Showing it again leaves it where the user has moved it.
    if (!FFindDialog) {
        FFindDialog = new TFFind(processor, this);
        FFindDialog->PlaceOverEditor();
    }
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
}

void TMvTextEditor::FindForgetDialog() {
    if (FFindDialog) {
        FFindDialog->hide();
        // Deleted later, since the call may come from within one of the dialog's own handlers. The
        // pointer is cleared at once, so the next search makes a new dialog.
        FFindDialog->deleteLater();
        FFindDialog = nullptr;
    }
}

// ---- keys ----

void TMvTextEditor::keyPressEvent(QKeyEvent* event) {
    // Accepted even when the key does nothing, so it does not go on to a parent widget.
    event->accept();
    Guarded([&] { HandleKey(event); });
}

void TMvTextEditor::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const TMvTextMode mode = FDocument->TextMode();
    const bool navigation = IsNavigationKey(key);
    if (IsModifierKey(key)) {
        return;
    }
    // Ctrl+F finds in every mode, read-only and preview text too, on any keyboard layout.
    if (mods == Qt::ControlModifier && mvkeys::LatinKey(key) == Qt::Key_F) {
        FindInteractive();
        return;
    }
    // Preview text can be looked through but not changed, so only the moving keys go on.
    if (mode == tmPreview && !navigation) {
        return;
    }
    // Keys with Ctrl pass so that copying works in read-only text; the edits among them test
    // FReadOnly themselves. Tab passes because it can move between fields and cells.
    if ((FReadOnly || !CaretObjectAllowsEdit()) && !navigation && key != Qt::Key_Tab &&
        key != Qt::Key_Backtab && !(mods & Qt::ControlModifier)) {
        return;
    }
    if (mods == Qt::NoModifier && key != Qt::Key_Delete && Caret().Paragraph() &&
        !Caret().Paragraph()->IsTable() &&
        Caret().Offset() > Caret().Paragraph()->ParagraphMarkOffset()) {
        TMvParagraph* p = Caret().Paragraph();
        // With the mark at 12, a caret at 13 goes back to 12, so a plain key acts at the
        // paragraph's end.
        FSelection.Set(p, p->ParagraphMarkOffset(), p, p->ParagraphMarkOffset());
    }
    if (mods == Qt::NoModifier && key != Qt::Key_Delete) {
        CollapseIntoTable();
    }
    // -1 stands for no table. An index is kept because the paragraph may be gone once the key has
    // been handled.
    FGrownTable = -1;
    DispatchKey(event, key, mods, navigation);
    // The caret never stays on a table's own paragraph, and a table that grew is laid out
    // again.
    EnterTableAtCaret();
    // The key may have removed paragraphs, so the index and the kind of paragraph are tested
    // before the cast.
    if (FGrownTable >= 0 && FGrownTable < FDocument->ParagraphCount() &&
        FDocument->Paragraphs(FGrownTable)->IsTable()) {
        RefitTable(*static_cast<TMvTableParagraph*>(FDocument->Paragraphs(FGrownTable)));
    }
    FGrownTable = -1;
}

void TMvTextEditor::DispatchKey(QKeyEvent* event, int key, Qt::KeyboardModifiers mods,
                                bool navigation) {
    if (navigation) {
        // Alt+Down opens the active field's list. It is used up even without such a field, so it
        // never moves the caret.
        if (key == Qt::Key_Down && mods == Qt::AltModifier) {
            if (auto* button = dynamic_cast<TMvButtoniseObject*>(ActiveInput())) {
                ShowFieldPopup(*button);
            }
            return;
        }
        MoveKey(key, mods);
        return;
    }
    // EditKey goes first; a key becomes text only if it was not taken as a command.
    if (!EditKey(event)) {
        const QString text = event->text();
        // Text that comes with Ctrl or Alt is not typed, as those combinations belong to
        // shortcuts.
        if (!text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar c : text) {
                if (c.unicode() >= 32) {
                    TypeChar(c);
                }
            }
        }
    }
}

bool TMvTextEditor::EditKey(QKeyEvent* event) {
    // With Ctrl a letter key counts by its place, so the shortcuts work on the Ukrainian layout.
    const int key = event->modifiers() & Qt::ControlModifier ? mvkeys::LatinKey(event->key())
                                                             : event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const TMvTextMode mode = FDocument->TextMode();
    switch (key) {
    case Qt::Key_Backspace:
        if (!FReadOnly) {
            // The state is saved first, with the selection that DeleteChar is about to remove.
            FUndo.SaveState(FSelection.IsEmpty() ? ukCaret : ukSelection);
            FTypingRun = false;
            DeleteChar(true);
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mode == tmProtected && !ctrl) {
            // Qt reports Shift+Tab as Key_Backtab, so both signs are tested for going backward.
            NextInputObject(shift || key == Qt::Key_Backtab ? 1 : 0);
        } else if (!ctrl && TableTab(shift || key == Qt::Key_Backtab)) {
            // moved between the cells of a table
        } else if (!FReadOnly && CaretObjectAllowsEdit() && key == Qt::Key_Tab) {
            // Outside a table's cells and protected text, Tab is an ordinary character and
            // replaces a selection.
            FUndo.SaveState(ukCaret);
            FTypingRun = false;
            InsertAtCaret(QStringLiteral("\t"));
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FReadOnly || (mode == tmProtected && !InputObjectAt(*FDocument, Caret()))) {
            return true;
        }
        if (shift) {
            FUndo.SaveState(ukTyping);
            FTypingRun = false;
            // Shift+Enter inserts the character 0x000B in place of the CR LF pair that makes a
            // paragraph.
            InsertAtCaret(QString(QChar(0x000B)));
        } else if (mode == tmProtected) {
            // A field's value breaks into paragraphs only where the field allows it.
            const TMvTextObject* field = CaretObject();
            if (field && field->AllowParagraphBreak(*Caret().Paragraph(), Caret().Offset())) {
                SplitParagraph();
            } else {
                Beep();
            }
        } else {
            SplitParagraph();
        }
        return true;
    case Qt::Key_Space:
        if (ctrl && shift) {
            if (!FReadOnly) {
                // Ctrl+Shift+Space types a no-break space, and goes through TypeChar to meet the
                // same checks as other text.
                TypeChar(QChar(0x00A0));
            }
            return true;
        }
        // A plain space is left to be typed as text.
        return false;
    case Qt::Key_Insert:
        if (shift) {
            PasteSelection();
        } else if (ctrl) {
            CopySelection();
        } else {
            // Insert alone switches overwriting, which affects the typing of characters but not
            // pasting.
            FOverwrite = !FOverwrite;
        }
        return true;
    case Qt::Key_Delete:
        if (FReadOnly) {
            return true;
        }
        // Asked before an undo state is saved or text removed, so a refusal leaves everything as
        // it was.
        if (SelectionSpansTables() && !Ask(this, DeleteTableQuestion)) {
            return true;
        }
        if (shift) {
            CutSelection();
        } else if (ctrl) {
            // Ctrl+Delete removes a selection only; without one it does nothing.
            if (!FSelection.IsEmpty()) {
                FUndo.SaveState(ukSelection);
                FTypingRun = false;
                FDocument->DeleteSelection(FSelection);
                Collapse();
            }
        } else {
            FUndo.SaveState(FSelection.IsEmpty() ? ukCaret : ukSelection);
            FTypingRun = false;
            DeleteChar(false);
        }
        return true;
    default:
        break;
    }
    if (ctrl && !shift) {
        switch (key) {
        case Qt::Key_C:
            CopySelection();
            return true;
        case Qt::Key_X:
            CutSelection();
            return true;
        case Qt::Key_V:
            PasteSelection();
            return true;
        case Qt::Key_Z:
        case Qt::Key_Y:
            // Undo and redo change the text, so read-only text ignores them though the key is
            // still used up.
            if (!FReadOnly) {
                FTypingRun = false;
                key == Qt::Key_Z ? FUndo.Undo() : FUndo.Redo();
            }
            return true;
        case Qt::Key_A: {
            // The end is the last paragraph that MainCount covers, which need not be the last of
            // ParagraphCount.
            TMvParagraph* last = FDocument->Paragraphs(FDocument->MainCount() - 1);
            FSelection.Set(FDocument->Paragraphs(0), 0, last, last->ParagraphMarkOffset());
            return true;
        }
        default:
            return true;  // other Ctrl keys are the actions' shortcuts, never typed text
        }
    }
    // The key was no command, and the caller may type its text.
    return false;
}

void TMvTextEditor::inputMethodEvent(QInputMethodEvent* event) {
    // Only finished text is taken. Text still being composed is not shown or inserted.
    const QString text = event->commitString();
    if (!text.isEmpty()) {
        TypeText(text);
    }
    event->accept();
}

QVariant TMvTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return !FReadOnly;
    case Qt::ImCursorRectangle:
        return CaretRect();
    case Qt::ImCursorPosition:
        return Caret().Offset();
    case Qt::ImSurroundingText:
        // The paragraph without its mark. The cursor position above is an offset into the same
        // paragraph, so the two answers fit together.
        return Caret().Paragraph() ? Caret().Paragraph()->GetText(0, Caret().Paragraph()->ParagraphMarkOffset())
                                   : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse ----

void TMvTextEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Guarded([&] {
        int zone = 0;
        TMvPosition position = PositionAt(point, &zone);
        // The object under the mouse is remembered only for a hit on the text itself, zone 2; the
        // context menu uses it later.
        FObjectUnderMouse = zone == 2 && position.IsPlaced()
                                ? FDocument->ObjectAt(position.Paragraph(), position.Offset())
                                : nullptr;
        if (!position.IsPlaced()) {
            return;
        }
        // A press in zone 1, the selection margin, takes the whole line from edge to edge. With
        // Shift it extends the selection like a press on the text.
        if (zone == 1 && !shift) {
            FCaretAtLineEnd = false;
            TMvPosition from = LineEdge(position, false);
            TMvPosition to = LineEdge(position, true);
            Editable(from, true);
            Editable(to, false);
            FSelection.Set(from.Paragraph(), from.Offset(), to.Paragraph(), to.Offset());
            NormaliseSelection();
            FollowObjects();
            return;
        }
        if (auto* button = dynamic_cast<TMvButtoniseObject*>(InputObjectAt(*FDocument, position))) {
            // A field with a button handles the press first. If it takes it, its list opens and no
            // drag begins, which is why the mouse is captured only below.
            if ((button->GetHitFlags(position) & TMvTextObject::hfMouse) &&
                button->MouseDownAt(position, FReadOnly, FSelection)) {
                ShowFieldPopup(*button);
                return;
            }
        }
        FMouseCaptured = true;
        TMvTextObject* field = InputObjectAt(*FDocument, position);
        // An empty field in protected text is entered through EditObject, which puts the caret in
        // its value, wherever in the field the press fell.
        if (FDocument->TextMode() == tmProtected && field && !field->IsActive() && field->IsEmpty()) {
            EditObject(*field);
            return;
        }
        Editable(position, true);
        // Shift keeps the old anchor, so the press moves only the other end of the selection.
        const TMvPosition anchor = shift ? Copy(FSelection.Anchor()) : position;
        FSelection.Set(anchor.Paragraph(), anchor.Offset(), position.Paragraph(),
                       position.Offset());
        FCaretAtLineEnd = false;
        FDesiredX = -1;
        FTypingRun = false;
        NormaliseSelection();
        FollowObjects();
    });
}

void TMvTextEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    int zone = 0;
    const TMvPosition position = PositionAt(point, &zone);
    FObjectUnderMouse = zone == 2 && position.IsPlaced()
                            ? FDocument->ObjectAt(position.Paragraph(), position.Offset())
                            : nullptr;
    if (!FMouseCaptured) {
        // The I-beam over text; the arrow outside it, over the selection margin, and where a
        // field asks for it (a field not being edited, its drop button).
        bool arrow = zone != 2;
        if (const TMvTextObject* field = InputObjectAt(*FDocument, position)) {
            // Even over text, a field may ask for the arrow. It can only add the arrow, not bring
            // back the I-beam outside the text.
            if (const auto* edit = dynamic_cast<const TMvEditObject*>(field);
                edit && (edit->GetHitFlags(position) & TMvTextObject::hfMouse)) {
                arrow = arrow || edit->ArrowCursorAt(position);
            }
            viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor);
            viewport()->setToolTip(field->Comment());
        } else {
            viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor);
            // Cleared away from fields, or the last field's comment would stay on the whole view.
            viewport()->setToolTip(QString());
        }
        return;
    }
    DragTo(point);
}

void TMvTextEditor::DragTo(const QPoint& point) {
    // Dragging beyond the view scrolls it towards the mouse, and goes on while the mouse stays
    // there.
    FDragPoint = point;
    // Measured before scrolling, against the viewport, and decides below whether the timer keeps
    // repeating the drag.
    const bool outside = !viewport()->rect().contains(point);
    if (point.y() < 0) {
        // The further out the mouse, the faster the scroll: y = -15 goes up by 15. At the bottom,
        // 320 in a view 300 high goes down by 20.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y());
    } else if (point.y() > viewport()->height()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y() -
                                      viewport()->height());
    }
    if (point.x() < 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + point.x());
    } else if (point.x() > viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + point.x() -
                                        viewport()->width());
    }
    // Needs a held button as well, so the timer stops when the mouse comes back or the drag ends.
    if (outside && FMouseCaptured) {
        FAutoScroll.start();
    } else {
        FAutoScroll.stop();
    }
    Guarded([&] {
        // Looked up after the scrolling, so the point meets the text that now stands there.
        TMvPosition p = PositionAt(point);
        if (!p.IsPlaced()) {
            return;
        }
        Editable(p, true);
        // Only the caret's end follows the mouse; the anchor stays where the press put it.
        FSelection.Active().SetPosition(p.Paragraph(), p.Offset());
        FCaretAtLineEnd = false;
        NormaliseSelection();
    });
}

void TMvTextEditor::wheelEvent(QWheelEvent* event) {
    // One scroll step a notch.
    const int notches = event->angleDelta().y() / 120;
    verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                  notches * verticalScrollBar()->singleStep());
    event->accept();
}

void TMvTextEditor::mouseReleaseEvent(QMouseEvent* event) {
    FMouseCaptured = false;
    // The timer would otherwise go on scrolling after the button is up.
    FAutoScroll.stop();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TMvTextEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    int zone = 0;
    const TMvPosition position = PositionAt(event->position().toPoint(), &zone);
    if (!position.IsPlaced()) {
        return;
    }
    // In a template a double click on an object opens its properties.
    TMvTextObject* object =
        zone == 2 ? FDocument->ObjectAt(position.Paragraph(), position.Offset()) : nullptr;
    if (object && FDocument->TextMode() == tmTemplate) {
        // No drag may outlast the dialog, which can keep the button's release from reaching this
        // view.
        FMouseCaptured = false;
        EditObjectProperties(*object);
        return;
    }
    SelectWord(position);
}

TMvTextObject* TMvTextEditor::ObjectUnderMouse() const {
    // The object may have gone with its text since the mouse was over it.
    for (int i = 0; FObjectUnderMouse && i < FDocument->ObjectCount(); ++i) {
        // Only addresses are compared, so a pointer to a deleted object is never followed. The
        // result is null unless the document still lists it.
        if (FDocument->Objects(i) == FObjectUnderMouse) {
            return FObjectUnderMouse;
        }
    }
    return nullptr;
}

bool TMvTextEditor::EditObjectProperties(TMvTextObject& object) {
    bool confirmed = false;
    // An exception in the dialog is caught by Guarded and leaves the answer false, the same as a
    // cancel.
    Guarded([&] { confirmed = mvobjectprops::EditProperties(object, FReadOnly); });
    return confirmed;
}

// ---- context menu ----

void TMvTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint point = event->pos();
    Guarded([&] {
        int zone = 0;
        const TMvPosition position = PositionAt(point, &zone);
        FObjectUnderMouse = zone == 2 && position.IsPlaced()
                                ? FDocument->ObjectAt(position.Paragraph(), position.Offset())
                                : nullptr;
        // A click within the selection keeps it, so that the menu can copy or cut it.
        if (!position.IsPlaced() || IsSelected(*position.Paragraph(), position.Offset())) {
            return;
        }
        TMvTextObject* object = InputObjectAt(*FDocument, position);
        const TMvTextMode mode = FDocument->TextMode();
        // The caret follows a click in a template's plain text, anywhere in preview, and within a
        // field of protected text. Elsewhere it stays where it was.
        if ((mode == tmTemplate && !object) || mode == tmPreview ||
            (mode == tmProtected && object)) {
            TMvPosition p = position;
            Editable(p, true);
            FSelection.Set(p.Paragraph(), p.Offset(), p.Paragraph(), p.Offset());
            FollowObjects();
        }
    });
    // Opened after Guarded has closed its update, because the menu runs its own event loop until
    // it is dismissed.
    ShowContextMenu(event->globalPos());
}

void TMvTextEditor::ShowContextMenu(const QPoint& globalPos) {
    QMenu menu(this);
    BuildContextMenu(menu);
    menu.exec(globalPos);
}

void TMvTextEditor::BuildContextMenu(QMenu& menu) {
    TMvContextMenu items;
    auto action = [](const QString& name) -> QAction* {
        // Asks the program for an action by name; null means that there is no finder or it has
        // none by that name.
        return MenuActions() ? MenuActions()(name) : nullptr;
    };
    if (FDocument->TextMode() == tmTemplate) {
        TMvTextObject* object = ObjectUnderMouse();
        // The menu may open with no object under the mouse, and then the one at the caret is
        // meant.
        if (!object) {
            object = CaretObject();
        }
        if (object) {
            QAction* properties = action(QStringLiteral("ObjProps"));
            if (!properties) {
                properties = new QAction(QStringLiteral("Властивості об'єкта"), &menu);
                connect(properties, &QAction::triggered, this, [this, object] {
                    // The text may have changed while the menu was open. The pointer is used only
                    // if it is still the object under the mouse or at the caret.
                    if (ObjectUnderMouse() == object || CaretObject() == object) {
                        EditObjectProperties(*object);
                    }
                });
            }
            items.Add(QStringLiteral("ObjProps"), properties);
        }
    }
    // Made anew for each menu and owned by it, so the actions go when the menu does.
    QAction* copy = new QAction(QStringLiteral("&Копіювати"), &menu);
    connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    // The states are set once, as the menu is built; it is built again for each opening.
    copy->setEnabled(!FSelection.IsEmpty());
    items.Add(QStringLiteral("Copy"), copy, items.Count() > 0);
    QAction* cut = new QAction(QStringLiteral("&Вирізати"), &menu);
    connect(cut, &QAction::triggered, this, [this] { CutSelection(); });
    cut->setEnabled(!FSelection.IsEmpty() && !FReadOnly);
    items.Add(QStringLiteral("Cut"), cut);
    QAction* paste = new QAction(QStringLiteral("Вст&авити"), &menu);
    connect(paste, &QAction::triggered, this, [this] { PasteSelection(); });
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard is asked as the menu opens, and PasteSelection asks again when the item is
    // chosen.
    paste->setEnabled(!FReadOnly && data && mvclipboard::CanPaste(*data));
    items.Add(QStringLiteral("Paste"), paste);
    QAction* deleteTable = action(QStringLiteral("TableDelete"));
    // The table items have no built-in action to fall back on, and a disabled one is left out
    // instead of shown grey.
    if (deleteTable && deleteTable->isEnabled()) {
        items.Add(QStringLiteral("TableDelete"), deleteTable, true);
    }
    QAction* formatTable = action(QStringLiteral("TableFormat"));
    if (formatTable && formatTable->isEnabled()) {
        items.Add(QStringLiteral("TableFormat"), formatTable);
    }
    items.FillMenu(menu);
}

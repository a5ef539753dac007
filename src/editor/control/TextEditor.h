#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "editor/control/UndoProcessor.h"
#include "editor/dialogs/FindDialog.h"
#include "editor/find/FindProcessor.h"
#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/TextStorage.h"

class QAction;
class QMenu;
class TMvPopupListBox;
class TMvButtoniseObject;
class TMvInputObject;

enum TMvViewingMode : int { vmSimple, vmPageLayout };

// What the horizontal ruler is told by the editor it follows: the caret's paragraph format and
// the text area of the caret's page changed, or the zoom did.
class IMvRulerHook {
public:
    virtual ~IMvRulerHook() = default;
    // The ruler redraws for the paragraph at the caret, the page's text area starting at x
    // (pixels of the editor's viewport), at the zoom.
    virtual void EditorChanged(const TMvParagraph* paragraph, int textLeft, int zoom) = 0;
};

// The editor control: it shows a document in the page view or the simple view at a zoom, keeps
// the caret and the selection, turns keys, typed text and the mouse into document operations,
// and records undo states. It is registered with its document as a view, so it repaints the
// lines layout changed.
class TMvTextEditor : public QAbstractScrollArea,
                      public IMvTextView,
                      private IMvUndoEditor,
                      private IMvFindHost {
    Q_OBJECT
public:
    explicit TMvTextEditor(QWidget* parent = nullptr);
    ~TMvTextEditor() override;

    // ---- the document ----
    // The shown document: a new empty one until another is set.
    TMvTextStorage& Text() const { return *FDocument; }
    // Shows another document (not owned; it must outlive its display here): the editor leaves
    // the old one and registers with this one, the caret goes to the document start.
    void SetText(TMvTextStorage& document);
    TMvLayout& Layout() const { return *FLayout; }

    // ---- view ----
    TMvViewingMode ViewingMode() const { return FViewingMode; }
    void SetViewingMode(TMvViewingMode mode);
    // -1 page width, -2 text width, -3 one whole page, -4 two whole pages, else 10 ... 500.
    void SetZoom(int zoom);
    // The effective zoom.
    int Zoom() const { return FZoom; }
    int RequestedZoom() const { return FRequestedZoom; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Overwrite() const { return FOverwrite; }
    void SetHorzRuler(IMvRulerHook* ruler);
    IMvRulerHook* HorzRuler() const { return FRuler; }
    // The page rectangles in content pixels (before scrolling).
    const std::vector<QRect>& PageRects() const { return FPageRects; }
    // What is shown of each page: its paper in the page view, its text block in the simple
    // view.
    const std::vector<QRect>& ShownRects() const { return FShownRects; }

    // ---- caret and selection ----
    const TMvPosition& Caret() const { return FSelection.Active(); }
    const TMvSelection& Selection() const { return FSelection; }
    // Moves the caret (extend: the anchor stays) with the rules of the text mode.
    void SetCaret(const TMvPosition& position, bool extend = false);
    void SetSelection(const TMvPosition& anchor, const TMvPosition& active);
    void SelectWord(const TMvPosition& position);
    // The caret rectangle in viewport pixels.
    QRect CaretRect() const;
    // Where a position is shown: a caret-wide rectangle of its line in viewport pixels (empty
    // when it is not laid out).
    QRect RectOf(const TMvPosition& position) const;

    // ---- operations ----
    void CopySelection();
    void CutSelection();
    void PasteSelection();
    // With a selection: deletes it; without: one character forward (backward).
    void DeleteSelection(bool backward = false);
    // Types text at the caret as key presses do.
    void TypeText(const QString& text);
    // Makes the object the one being edited (protected mode: the caret goes into its value).
    void EditObject(TMvTextObject& object) override;
    // Moves to the next (0), previous (1) input object in protected mode.
    void NextInputObject(int direction);
    // Opens the properties dialog of an object (template mode); false when it has none or the
    // user did not confirm.
    bool EditObjectProperties(TMvTextObject& object);
    // The object at the last button press or mouse move (none outside objects).
    TMvTextObject* ObjectUnderMouse() const;
    // Opens the pop-up list of the active list field under it.
    void ShowFieldPopup(TMvButtoniseObject& field);
    TMvPopupListBox* FieldPopup() const { return FPopup.get(); }

    // ---- formatting ----
    // The character formatting typing uses. Changing it formats a non-empty selection; with an
    // empty selection the text typed next takes it.
    TMvCharStyle& InputStyle() { return FInputStyle; }
    // The paragraph formatting at the caret. Changing it formats the selected paragraphs, or
    // the caret's paragraph, and the ruler follows.
    TMvParagraphStyle& ParagraphFormat() { return FParagraphFormat; }
    // Reads the input style and the paragraph format at the caret again.
    void UpdateFormat();
    // Nest the state of a selection being extended (Shift with the navigation keys): a
    // character move that cannot happen then moves by a line.
    void BeginSelecting() { ++FSelectingCount; }
    void EndSelecting() { FSelectingCount = std::max(0, FSelectingCount - 1); }
    bool Selecting() const { return FSelectingCount > 0; }

    // ---- context menu ----
    // Fills a menu with the items for the caret's place: the object's items in template mode
    // ("ObjProps" first), "Copy", "Cut", "Paste", and "TableDelete" and "TableFormat" when
    // their actions are found and enabled.
    void BuildContextMenu(QMenu& menu);
    // The shared editor actions by item name ("ObjProps", "TableDelete", "TableFormat"); an
    // item without an action found is left out, but for "ObjProps", which then edits the
    // object's properties itself.
    static void SetMenuActions(std::function<QAction*(const QString& name)> finder);

    // ---- undo ----
    TMvUndoProcessor& UndoProcessor() { return FUndo; }
    void Undo();
    void Redo();
    // Forgets the undo history (a new template or protocol was loaded).
    void ClearUndo() { FUndo.Reset(); }

    // ---- find and replace ----
    // The editor's find processor; its dialog works on this editor.
    TMvFindProcessor& FindProcessor() { return *FFind; }
    // The find action's effect (Ctrl+F): the open processor's dialog shows again, a closed
    // processor opens in the interactive mode.
    void FindInteractive();
    // The editor's find action ("actFindInteractive"), for menus and toolbars of its window.
    QAction* FindAction() const { return FFindAction; }
    // The dialog while the processor is open (none otherwise).
    TFFind* FindDialog() const { return FFindDialog; }
    // Where the find messages go ("Пошук закінчено. " ...); without one a message box shows
    // them.
    static void SetMessageHandler(std::function<void(const QString& message)> handler);

    // Every failure of an operation run by the user's keys and clicks goes here. The program
    // sets its general error handler; without one the failure is logged.
    static void SetErrorHandler(std::function<void(const std::exception&)> handler);
    // Asks the user to confirm (OK/Cancel) as deleting whole tables does; without one set a
    // message box asks.
    static void SetQuestionHandler(std::function<bool(const QString& question)> handler);

    // ---- IMvTextView ----
    int ViewOptions() const override { return voScreen; }
    bool IsSelected(const TMvParagraph& paragraph, int offset) const override;
    void LayoutChanged() override;

signals:
    void CaretMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override { return false; }

private:
    // ---- IMvUndoEditor ----
    TMvTextStorage* UndoDocument() const override { return FDocument; }
    void CaretPlace(int& paragraph, int& offset) const override;
    void RestoreCaret(int paragraph, int offset) override;
    int ActiveObjectIndex() const override;

    // ---- IMvFindHost ----
    TMvTextStorage& FindDocument() const override { return *FDocument; }
    TMvPosition FindCaret() const override;
    void FindMoveCaret(const TMvPosition& position) override { SetCaret(position); }
    void FindSelect(const TMvPosition& start, const TMvPosition& end) override {
        SetSelection(start, end);
    }
    void FindClearSelection() override;
    TMvTextObject* FindCaretObject() const override;
    void FindActivate(TMvTextObject& object) override { EditObject(object); }
    void FindSaveUndo() override { FUndo.SaveState(ukCaret); }
    void FindMessage(const QString& text) override;
    void FindShowDialog(TMvFindProcessor& processor) override;
    void FindForgetDialog() override;
    bool FindReadOnly() const override { return FReadOnly; }

    // Runs an operation of the user's: a failure goes to the error handler, the caret is put
    // back on the text and the view follows.
    void Guarded(const std::function<void()>& operation);
    void Attach(TMvTextStorage& document);
    void Detach();
    void CaretChanged();
    void EnsureCaretPlaced();

    // ---- placement and hit testing (EditorNavigation.cpp) ----
    void UpdatePlacement();
    // The simple view's text blocks in content pixels, and the widest line's width.
    std::vector<QRect> SimpleBlocks(int& widest) const;
    void SetScrollRanges(int contentWidth, int contentHeight);
    int ComputeZoom() const;
    double Scale() const;
    int Gap() const;
    // A position of the document and the hit zone (0 outside text, 1 selection margin, 2 text)
    // under a viewport point.
    TMvPosition PositionAt(const QPoint& point, int* zone = nullptr) const;
    // The position's place in content pixels: the top of its line and its height.
    bool PixelOf(const TMvPosition& position, QPoint& top, int& height) const;
    void EnsureCaretVisible();
    void UpdatePositionRange(const TMvPosition& a, const TMvPosition& b);
    void UpdateScrollBars();
    QRect ContentRectOfLine(int page, const TMvPlacedLine& line) const;

    // ---- moving (EditorNavigation.cpp) ----
    bool MoveKey(int key, Qt::KeyboardModifiers modifiers);
    TMvPosition LineEdge(const TMvPosition& position, bool end) const;
    bool VerticalMove(TMvPosition& position, int lines) const;
    bool ScreenMove(TMvPosition& position, int direction) const;
    // In protected mode the caret stands only where the text may be edited.
    bool Editable(TMvPosition& position, bool forward) const;
    void NormaliseSelection();
    void FollowObjects();

    // ---- tables (EditorTables.cpp) ----
    // Tab and Shift+Tab in a table cell: the next or previous cell; Tab in the last cell
    // appends a row first. False when the caret is in no cell.
    bool TableTab(bool backward);
    void AppendTableRow(TMvTableParagraph& table);
    // The table's layout follows its rows again.
    void RefitTable(TMvTableParagraph& table);
    // A selection touching a table collapses into the text of the table's first cell.
    void CollapseIntoTable();
    // A caret standing on a table paragraph goes into the first cell of the row it stands at.
    void EnterTableAtCaret();
    // A table lies wholly within the selection.
    bool SelectionSpansTables() const;
    void CaretIntoCell(const TMvTableCell& cell);
    // Two positions in different flows go out to the flow holding both: one inside a cell
    // becomes its table's position of that cell. False when no flow holds both.
    bool LiftToOneFlow(TMvPosition& a, TMvPosition& b) const;

    // ---- formatting ----
    void InputStyleChanged();
    void ParagraphFormatChanged();

    // ---- editing ----
    void HandleKey(QKeyEvent* event);
    void DispatchKey(QKeyEvent* event, int key, Qt::KeyboardModifiers mods, bool navigation);
    bool EditKey(QKeyEvent* event);
    void InsertAtCaret(const QString& text);
    void TypeChar(QChar c);
    void DeleteChar(bool backward);
    void SplitParagraph();
    void Collapse();
    bool CaretObjectAllowsEdit() const;
    bool DirectInputAllowed() const;
    TMvTextObject* CaretObject() const;
    TMvInputObject* ActiveInput() const;
    // In protected text: a position at the edge of the active field's value part goes inside
    // its delimiters, where typed text becomes the value.
    void ClampIntoValue(TMvPosition& position) const;
    void RecordTyping(QChar c);
    void Beep() const;
    void ShowContextMenu(const QPoint& globalPos);

    std::unique_ptr<TMvTextStorage> FOwnDocument;
    TMvTextStorage* FDocument = nullptr;
    TMvQtFontDevice FDevice;
    std::unique_ptr<TMvLayout> FOwnLayout;
    TMvLayout* FLayout = nullptr;
    TMvPersistentSelection FSelection;  // the anchor end and the caret
    int FDesiredX = -1;
    bool FCaretAtLineEnd = false;
    TMvViewingMode FViewingMode = vmPageLayout;
    int FRequestedZoom = 100;
    int FZoom = 100;
    std::vector<QRect> FPageRects;
    std::vector<QRect> FShownRects;  // what is shown of each page: the paper, or its text block
    bool FReadOnly = false;
    bool FOverwrite = false;
    bool FMouseCaptured = false;
    bool FCaretVisible = true;
    QTimer FBlink;
    QTimer FAutoScroll;  // while a drag stands outside the view
    QPoint FDragPoint;
    void DragTo(const QPoint& point);
    QRect FCaretPainted;
    QChar FLastTyped;
    bool FTypingRun = false;
    TMvUndoProcessor FUndo;
    IMvRulerHook* FRuler = nullptr;
    std::unique_ptr<TMvPopupListBox> FPopup;
    bool FMovingCaret = false;
    TMvCharStyle FInputStyle;
    TMvParagraphStyle FParagraphFormat;
    bool FUpdatingFormat = false;
    bool FInputStyleChosen = false;  // set by the formatting actions since the caret moved
    int FSelectingCount = 0;
    int FGrownTable = -1;  // the paragraph index of a table that received a row
    TMvTextObject* FObjectUnderMouse = nullptr;
    std::unique_ptr<TMvFindProcessor> FFind;
    QPointer<TFFind> FFindDialog;
    QAction* FFindAction = nullptr;
};

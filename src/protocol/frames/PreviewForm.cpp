/*
 * Shows a filled protocol in a modal window whose toolbar prints, searches, saves or closes it.
 * The frame owns the document; the window adds the actions and remembers the file name to propose
 * for saving. One call loads, locks, fills and reveals the document, warns of damage, and then
 * blocks until the window closes, so the toolbar works on a finished document. Saving writes a
 * separate text copy and leaves the shown document as it is.
 */
#include "protocol/frames/PreviewForm.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/control/TextEditor.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/print/EditorPrint.h"
#include "protocol/frames/EdFrame.h"
#include "session/Util.h"

namespace {

// The default chooser, used until `SetSaveFileChooser` replaces it. Cancelling and an empty
// selection both come back as an empty string, which `SaveAsText` takes as "do nothing".
QString ChooseRtfFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, QStringLiteral("Зберегти як текст"), proposed,
                       QStringLiteral("Документи RTF (*.rtf)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

QAction* ToolAction(QToolBar* bar, const QIcon& icon, const QString& text, const QString& hint) {
    QAction* action = bar->addAction(icon, text);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent)
    : QDialog(parent),
      FFrame(new TEdFrame(this)),
      FToolBar(new QToolBar(this)),
      FChooseFile(ChooseRtfFile) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Попередній перегляд"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolBar->setMovable(false);
    // The kit's print action: its caption, hint and key.
    const QString printHint = TMvEditorPrint::Hint().section(u'|', 0, 0);
    // The hint is cut at its first bar: "A|B" gives "A", and a hint without a bar is kept whole.
    FPrintAction = ToolAction(FToolBar, QIcon::fromTheme(QStringLiteral("document-print")),
                              TMvEditorPrint::Caption(), printHint);
    FPrintAction->setShortcut(TMvEditorPrint::Shortcut());
    FSaveAsTextAction =
        ToolAction(FToolBar, style()->standardIcon(QStyle::SP_DialogSaveButton),
                   QStringLiteral("Зберегти як текст"), QStringLiteral("Зберегти як текст"));
    // The editor's find action: the read-only protocol is searched, never changed.
    QAction* find = FFrame->RTFEd().FindAction();
    find->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    FToolBar->addAction(find);
    FCloseAction = ToolAction(FToolBar, style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("Закрити"), QStringLiteral("Закрити"));
    // Esc closes the window also from the editor, which keeps the keys it is given.
    FCloseAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(FPrintAction, &QAction::triggered, this, [this] { FFrame->PrintDocument(); });
    connect(FSaveAsTextAction, &QAction::triggered, this, &TPreviewForm::SaveAsText);
    connect(FCloseAction, &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    // The stretch factor of 1 gives the frame the spare height, while the toolbar keeps its own.
    layout->addWidget(FFrame, 1);
}

void TPreviewForm::Execute(const QString& protocolFile, const protocolmerge::TProtocolData& data,
                           const QString& textFile, QWidget* owner) {
    // Kept in a member because `SaveAsText` runs later, from the toolbar, while `exec` is still
    // blocking here.
    FTextFile = textFile;
    FFrame->LoadProtocol(protocolFile);
    // Read-only holds for the user's typing in the editor; the fills that follow write to the
    // document directly.
    FFrame->RTFEd().SetReadOnly(true);
    FFrame->FillProtocol(data);
    // `LoadProtocol` left the editor hidden, so without this call the window would open with an
    // empty frame.
    FFrame->ShowEditor(true);
    if (const QString warning = FFrame->DamageWarning(); !warning.isEmpty()) {
        TUtil::ShowWarning(warning);
    }
    PlaceOver(owner);
    exec();
}

void TPreviewForm::PlaceOver(QWidget* owner) {
    // Maximised on the main window's screen: its work area is given as the geometry too, as a
    // system without a window manager would leave the window at its first size.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without an owner the primary screen is used, and that can be null too; then only the
    // maximised state is set.
    if (screen) {
        setGeometry(screen->availableGeometry());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TPreviewForm::SaveAsText() {
    QString fileName = FChooseFile(this, FTextFile);
    if (fileName.isEmpty()) {
        return;
    }
    // Needed although the default dialog adds the suffix itself, because a replaced chooser may
    // return a bare name. "protocol" becomes "protocol.rtf" and "protocol.txt" stays; in "case
    // 12.05" the part after the last dot counts as a suffix, so nothing is added.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QStringLiteral(".rtf");
    }
    // `TextCopy` gives a separate document, so the preview keeps its fields and can be printed or
    // saved again. The temporary copy lives until the end of this statement, which covers the
    // whole write.
    mvdocio::SaveToFile(*protocolmerge::TextCopy(FFrame->TextStorage()), fileName,
                        &TMvRTFFilter::Class(), mvdocio::smDocument);
}

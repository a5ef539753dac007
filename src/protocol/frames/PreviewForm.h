#pragma once

#include <QDialog>
#include <functional>

#include "protocol/ProtocolMerge.h"

class QAction;
class QToolBar;
class TEdFrame;

// The preview window: a filled protocol, read-only, filling the window under a toolbar that
// prints it, saves it as text and closes the window.
class TPreviewForm : public QDialog {
public:
    // Asks for the file "Зберегти як текст" writes, proposing a name; empty when the user
    // cancels.
    using TSaveFileChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

    explicit TPreviewForm(QWidget* parent = nullptr);

    TEdFrame& Frame() const { return *FFrame; }
    QAction* PrintAction() const { return FPrintAction; }
    QAction* SaveAsTextAction() const { return FSaveAsTextAction; }
    QAction* CloseAction() const { return FCloseAction; }
    void SetSaveFileChooser(TSaveFileChooser chooser) { FChooseFile = std::move(chooser); }

    // Loads the protocol document into the frame, fills it and shows the window modally over
    // `owner`; "Зберегти як текст" proposes `textFile`. A missing or unreadable document is
    // passed on before the window shows; a damaged one is shown after a warning naming it.
    void Execute(const QString& protocolFile, const protocolmerge::TProtocolData& data,
                 const QString& textFile, QWidget* owner);

    // The document's main text without its fields and regions, as RTF, in the chosen file
    // (".rtf" added to a name without an extension).
    void SaveAsText();

private:
    void PlaceOver(QWidget* owner);

    TEdFrame* FFrame;
    QToolBar* FToolBar;
    QAction* FPrintAction;
    QAction* FSaveAsTextAction;
    QAction* FCloseAction;
    TSaveFileChooser FChooseFile;
    QString FTextFile;
};

// Shows a document in the editor control and saves what the window shows:
//   editor_control_shot FILE.rtf OUT.png ZOOM [select]
// The document gets a text field and a list field in its first paragraph, as a template has;
// with "select" the second paragraph is selected. Run under a display (Xvfb) or offscreen.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "editor/control/TextEditor.h"
#include "editor/io/RtfFilter.h"
#include "editor/objects/EditObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_control_shot FILE.rtf OUT.png ZOOM [select]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    mvobjects::RegisterClasses();
    TMvTextStorage document;
    mvrtf::Load(document, file.readAll());
    TMvParagraph* first = document.Paragraphs(0);
    const int end = first->ParagraphMarkOffset();
    auto* list = static_cast<TMvComboBoxObject*>(document.InsertObjectAt(
        std::make_unique<TMvComboBoxObject>(), TMvPosition(first, end)));
    list->SetList({QStringLiteral("задовольнити"), QStringLiteral("відмовити")});
    list->SetIsDirectory(true);
    document.InsertObjectAt(std::make_unique<TMvEditObject>(), TMvPosition(first, 0));

    TMvTextEditor editor;
    editor.resize(1000, 800);
    editor.SetText(document);
    editor.SetZoom(QString::fromLocal8Bit(argv[3]).toInt());
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    if (argc > 4 && QByteArray(argv[4]) == "select" && document.MainCount() > 1) {
        TMvParagraph* second = document.Paragraphs(1);
        editor.SetSelection(TMvPosition(second, 0),
                            TMvPosition(second, second->ParagraphMarkOffset()));
    } else {
        editor.SetCaret(TMvPosition(document.Paragraphs(0), 0));
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    int status = 1;
    QTimer::singleShot(300, [&] {
        status = editor.grab().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}

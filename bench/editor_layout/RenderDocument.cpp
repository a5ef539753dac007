// Renders an RTF file (or a generated protocol) as laid out by the editor kit: a PDF of all
// pages and PNG images of chosen pages at chosen zooms, and the page count with each page's
// first words, to compare line and page breaks with another word processor's rendering.
//
//   editor_layout_render FILE.rtf|--protocol=PAGES OUTDIR [PAGE:ZOOM ...]

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "ProtocolGenerator.h"
#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/QtFontDevice.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(
            stderr,
            "usage: editor_layout_render FILE.rtf|--protocol=PAGES OUTDIR [PAGE:ZOOM ...]\n");
        return 2;
    }
    QByteArray rtf;
    if (args[1].startsWith(QStringLiteral("--protocol="))) {
        rtf = ProtocolRtf(args[1].mid(11).toInt());
    } else {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(args[1]));
            return 1;
        }
        rtf = file.readAll();
    }
    const QString out = args[2];
    QDir().mkpath(out);
    TMvTextStorage document;
    mvrtf::Load(document, rtf);
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    std::printf("pages: %d\n", layout.PageCount());
    for (int i = 0; i < layout.PageCount(); ++i) {
        const TMvPage& page = layout.Pages(i);
        std::printf("page %d: %dx%d twips, %zu lines\n", i + 1, page.Geometry.paperWidth,
                    page.Geometry.paperHeight, page.Lines.size());
    }
    if (!mvdraw::RenderPdf(layout, out + QStringLiteral("/document.pdf"))) {
        std::fprintf(stderr, "the PDF could not be written\n");
        return 1;
    }
    for (int i = 3; i < args.size(); ++i) {
        const QStringList pz = args[i].split(u':');
        const int page = pz.value(0).toInt() - 1;
        const double zoom = pz.value(1, QStringLiteral("100")).toDouble();
        if (page < 0 || page >= layout.PageCount()) {
            continue;
        }
        const QString name =
            QStringLiteral("%1/page%2_zoom%3.png").arg(out).arg(page + 1).arg(zoom);
        mvdraw::RenderPage(layout, page, zoom).save(name);
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}

#pragma once

// Documents for the printing tests, and printed PDF files read back.

#include <QApplication>
#include <QProcess>
#include <QStringList>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/ObjectClasses.h"

namespace printtest {

// The one application of a test program (dialogs need widgets).
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "print-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Five A4 pages "Page one" ... "Page five" in one section, 2.5 cm margins all round.
inline constexpr const char* FivePages =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\paperw11906\paperh16838)"
    R"(\margl1417\margr1417\margt1417\margb1417\pard\f0\fs24 Page one\par\page Page two\par\page )"
    R"(Page three\par\page Page four\par\page Page five\par})";

// A landscape A4 page, then two upright A5 pages of a second section.
inline constexpr const char* TwoSections =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\paperw11906\paperh16838)"
    R"(\sectd\lndscpsxn\pgwsxn16838\pghsxn11906\pard\f0\fs24 Wide page\par)"
    R"(\sect\sectd\pgwsxn8391\pghsxn11906 Narrow one\par\page Narrow two\par})";

inline std::unique_ptr<TMvTextStorage> LoadRtf(const char* rtf, const QString& name) {
    App();
    mvobjects::RegisterClasses();
    auto document = std::make_unique<TMvTextStorage>();
    mvrtf::Load(*document, QByteArray(rtf));
    document->LoadedFileName = name;
    return document;
}

inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF, its words joined by single spaces.
inline QStringList PdfPages(const QString& pdf) {
    QStringList pages =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

// Each page's size in points as "WxH", from pdfinfo.
inline QStringList PdfPageSizes(const QString& pdf) {
    const QString info =
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("99"), pdf});
    QStringList sizes;
    for (const QString& line : info.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Page ")) && line.contains(QStringLiteral("size:"))) {
            const QStringList words = line.section(u':', 1).simplified().split(u' ');
            sizes << QStringLiteral("%1x%2").arg(words.value(0), words.value(2));
        }
    }
    return sizes;
}

}  // namespace printtest

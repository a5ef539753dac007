#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

#include "editor/layout/PageGeometry.h"

// The page numbering of a document's printout. It is not stored in files: a document loaded
// anew prints without page numbers until they are switched on.
struct TPageNum {
    enum Alignment : int { alLeft = 0, alCentre = 1, alRight = 2 };

    bool Show = false;
    bool AtBottom = true;
    int Align = alRight;
    QFont Font = DefaultFont();
    bool OnFirstPage = true;
    bool Configured = false;  // the settings dialog was closed with OK

    static QFont DefaultFont();
    // Is the number printed on the page of an index (from 0) of the document's page list?
    bool ShownOn(int pageIndex) const { return Show && (pageIndex > 0 || OnFirstPage); }
    // The left end of the number's baseline (twips on the paper): at the bottom margin's line
    // or 4 mm from the top edge; at the left margin, the middle between the margins, or the
    // right margin.
    QPoint Anchor(const TMvPageGeometry& page) const;
    // The font's name, size and styles as the settings dialog shows them: "Arial, 10, Жирный".
    static QString Describe(const QFont& font);
};

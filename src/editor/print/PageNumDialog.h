#pragma once

#include <QDialog>

#include "editor/print/PageNum.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;

// The page-number settings: where on the page, the alignment, the font, and whether the first
// page is numbered too. OK copies them into the numbering and marks it configured. Its
// widgets are named after what they hold ("top", "bottom", "firstPage").
class TdlgPageNumSetup : public QDialog {
public:
    explicit TdlgPageNumSetup(QWidget* parent = nullptr);
    // Shows the dialog for a numbering; true (and the numbering changed) on OK.
    bool Execute(TPageNum& numbering);

    // For tests: the settings as the dialog shows them.
    void Load(const TPageNum& numbering);
    void Store(TPageNum& numbering) const;
    void SetSampleFont(const QFont& font);

private:
    QRadioButton* FTop;
    QRadioButton* FBottom;
    QButtonGroup* FAlignment;
    QLabel* FSample;
    QCheckBox* FFirstPage;
    QFont FFont;
};

/*
 * Builds a modal dialog over one page-numbering record and copies values between the two. Execute
 * runs the whole cycle: Load puts the record into the widgets, the user edits only the widgets and
 * FFont, and Store writes them back after OK, so cancelling leaves the record as it was. FFont is
 * the font's real value and the sample label only displays it, which is why a change of font goes
 * through SetSampleFont.
 */
#include "editor/print/PageNumDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A picture of lines of text aligned left, centred or right.
QIcon AlignmentIcon(int alignment) {
    QPixmap pixmap(20, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    // Four bars in a 20-pixel-wide picture with a margin of 2 at either side. The bar of width 10
    // starts at x = 2 on the left, at (20 - 10) / 2 = 5 in the centre and at 18 - 10 = 8 on the
    // right.
    const int widths[] = {16, 10, 14, 8};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = alignment == TPageNum::alLeft     ? 2
                      : alignment == TPageNum::alCentre ? (20 - w) / 2
                                                        : 18 - w;
        painter.drawLine(x, 2 + i * 4, x + w, 2 + i * 4);
    }
    return QIcon(pixmap);
}

}  // namespace

TdlgPageNumSetup::TdlgPageNumSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Нумерация страниц"));
    auto* layout = new QVBoxLayout(this);

    auto* position = new QGroupBox(QStringLiteral("Положение на странице"), this);
    auto* positionLayout = new QHBoxLayout(position);
    FTop = new QRadioButton(QStringLiteral("Вверху"), position);
    FBottom = new QRadioButton(QStringLiteral("Внизу"), position);
    FTop->setObjectName(QStringLiteral("top"));
    FBottom->setObjectName(QStringLiteral("bottom"));
    positionLayout->addWidget(FTop);
    positionLayout->addWidget(FBottom);
    positionLayout->addStretch();

    auto* alignment = new QGroupBox(QStringLiteral("Выравнивание"), this);
    auto* alignmentLayout = new QHBoxLayout(alignment);
    FAlignment = new QButtonGroup(this);
    FAlignment->setExclusive(true);
    // The alignment value doubles as the button's id in the group, which Load and Store rely on,
    // so the values from alLeft to alRight must stay consecutive.
    for (int i = TPageNum::alLeft; i <= TPageNum::alRight; ++i) {
        auto* button = new QToolButton(alignment);
        button->setCheckable(true);
        button->setIcon(AlignmentIcon(i));
        button->setAutoRaise(false);
        FAlignment->addButton(button, i);
        alignmentLayout->addWidget(button);
    }
    alignmentLayout->addStretch();

    auto* fontBox = new QGroupBox(QStringLiteral("Фонт"), this);
    auto* fontLayout = new QHBoxLayout(fontBox);
    FSample = new QLabel(fontBox);
    FSample->setMinimumWidth(220);
    auto* choose = new QPushButton(QStringLiteral("Выбрать..."), fontBox);
    fontLayout->addWidget(FSample, 1);
    fontLayout->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // The chooser opens on the current font, and FFont changes only when it is accepted.
        const QFont font = QFontDialog::getFont(&ok, FFont, this);
        if (ok) {
            SetSampleFont(font);
        }
    });

    FFirstPage = new QCheckBox(QStringLiteral("Печатать на первой странице"), this);
    FFirstPage->setObjectName(QStringLiteral("firstPage"));

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    layout->addWidget(position);
    layout->addWidget(alignment);
    layout->addWidget(fontBox);
    layout->addWidget(FFirstPage);
    layout->addLayout(buttons);
    // The window follows its contents and can't be resized by hand, so a longer font sample widens
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgPageNumSetup::Load(const TPageNum& numbering) {
    (numbering.AtBottom ? FBottom : FTop)->setChecked(true);
    // A value with no button of that id leaves the earlier choice checked.
    if (QAbstractButton* button = FAlignment->button(numbering.Align)) {
        button->setChecked(true);
    }
    SetSampleFont(numbering.Font);
    FFirstPage->setChecked(numbering.OnFirstPage);
}

void TdlgPageNumSetup::Store(TPageNum& numbering) const {
    numbering.AtBottom = FBottom->isChecked();
    // checkedId() is -1 when no button is checked; that is stored as 0.
    numbering.Align = std::max(0, FAlignment->checkedId());
    numbering.Font = FFont;
    numbering.OnFirstPage = FFirstPage->isChecked();
}

void TdlgPageNumSetup::SetSampleFont(const QFont& font) {
    FFont = font;
    FSample->setText(TPageNum::Describe(font));
    FSample->setFont(font);
}

bool TdlgPageNumSetup::Execute(TPageNum& numbering) {
    Load(numbering);
    if (exec() != QDialog::Accepted) {
        return false;
    }
    Store(numbering);
    numbering.Configured = true;
    return true;
}

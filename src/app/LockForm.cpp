/*
 * Builds a fixed-size notice with a single OK button. The second line is put together from a
 * label, a picture of the lock button and another label, so the picture sits inside the sentence.
 * The constructor lays everything out once; Text joins the wording again later and leaves the
 * picture out.
 */
#include "app/LockForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppIcons.h"

TLockForm::TLockForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Попередження"));
    setObjectName(QStringLiteral("LockForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    FFirstLine = new QLabel(QStringLiteral("Фонограмма захищена від зміни. Для редагування зніміть "
                                           "\"Захист фонограми\"."),
                            this);
    auto* before = new QLabel(QStringLiteral("(кнопка "), this);
    auto* lockImage = new QLabel(this);
    lockImage->setPixmap(appicons::Icon(appicons::Lock).pixmap(16, 16));
    FSecondLine = new QLabel(QStringLiteral(" на панелi iнструментiв)."), this);

    auto* secondRow = new QHBoxLayout;
    // No gap between the three pieces, so they read as one sentence around the picture.
    secondRow->setSpacing(0);
    secondRow->addWidget(before);
    secondRow->addWidget(lockImage);
    secondRow->addWidget(FSecondLine);
    secondRow->addStretch();

    auto* texts = new QVBoxLayout;
    texts->addWidget(FFirstLine);
    texts->addLayout(secondRow);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(texts, 1);

    // One button that is both the default and the cancel one.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    resize(481, 96);
    // Asked for after the layout is filled, so a wider font enlarges the notice: a hint of 520 by
    // 90 gives 520 by 96.
    setFixedSize(sizeHint().expandedTo(QSize(481, 96)));
}

// The label before the picture is not kept as a member, so its wording is repeated here and must
// change together with the constructor's.
QString TLockForm::Text() const {
    return FFirstLine->text() + u'\n' + QStringLiteral("(кнопка ") + FSecondLine->text();
}

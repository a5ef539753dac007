/*
 * Builds a fixed-size dialog with the program's icon, title, version and contacts above an OK
 * button. The version passes from a build-time macro through FileVersion to VersionText, which
 * words the label. Widgets belong to the dialog, and the nested layouts join its main layout.
 */
#include "app/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppIcons.h"

#ifndef TAVRIN_VERSION
// A definition made by the build takes precedence; it must be a quoted literal, since
// QStringLiteral accepts nothing else.
#define TAVRIN_VERSION ""
#endif

QString TAboutBox::VersionText(const QString& fileVersion) {
    // Trimming serves only this test: a blank version gives the label without a colon, while
    // others are shown as passed.
    if (fileVersion.trimmed().isEmpty()) {
        return QStringLiteral("Версія ");
    }
    return QStringLiteral("Версія: ") + fileVersion;
}

QString TAboutBox::FileVersion() {
    return QStringLiteral(TAVRIN_VERSION);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Про програму..."));
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(appicons::ProgramIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* title =
        new QLabel(QStringLiteral("Програма звукозапису судових засідань \"Tavrin\""), this);
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    lblVersion = new QLabel(VersionText(FileVersion()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto* contacts = new QLabel(
        QStringLiteral("Розробка: команда Tavrin\nПідтримка: служба технічного забезпечення суду"),
        this);
    contacts->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(contacts);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(texts, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Comes last so that the size hint counts the whole content; a hint of 320 by 180 would give
    // 320 by 193.
    setFixedSize(QSize(280, 193).expandedTo(sizeHint()));
}

/*
 * Builds the about window once, in the constructor, and keeps no state of its own afterwards. A
 * grid of two columns stacks the coloured badges, the product texts and, in the last row, a web
 * link beside OK. Two things react to the user: the link goes to openOnDesktop, and OK accepts the
 * dialog and thereby closes it.
 */
#include "aboutdialog.h"

#include "app/services.h"
#include "artwork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace zlv {

AboutDialog::AboutDialog(const Services& services, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Kindergarten"));
    // Closing deletes the dialog, so it has to be created with new and not touched once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* maker = new QLabel(QStringLiteral("Zelvo 软件工作室\n幼儿园管理软件"), this);
    auto* shortName = new QLabel(QStringLiteral("Zelvo"), this);
    auto* product = new QLabel(QStringLiteral("KinderGarten Management  "), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    product->setFont(big);
    auto* edition = new QLabel(
        QStringLiteral("幼教管理系统 单机版\r\nVersion 2.2 Plus\r\nBuild 2026.12"), this);
    auto* address = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(webAddress()), this);
    address->setCursor(Qt::PointingHandCursor);
    address->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The lambda keeps its own copy of services, since the constructor's reference may be gone by
    // the time the link is clicked.
    connect(address, &QLabel::linkActivated, this,
            [this, services](const QString& link) { openOnDesktop(services, this, QUrl(link)); });

    auto* pictures = new QHBoxLayout;
    const QList<QPair<QColor, QString>> badges = {{QColor(0xe8, 0x5d, 0x75), QStringLiteral("幼")},
                                                  {QColor(0x4a, 0x90, 0xd9), QStringLiteral("教")},
                                                  {QColor(0x5c, 0xb8, 0x5c), QStringLiteral("园")}};
    for (const auto& badge : badges) {
        auto* picture = new QLabel(this);
        picture->setPixmap(badgePicture(40, badge.first, badge.second));
        pictures->addWidget(picture);
    }
    pictures->addStretch();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addLayout(pictures, 0, 0, 1, 2);
    layout->addWidget(maker, 1, 0, 1, 2);
    layout->addWidget(shortName, 2, 0, 1, 2);
    layout->addWidget(product, 3, 0, 1, 2);
    layout->addWidget(edition, 4, 0, 1, 2);
    layout->addWidget(address, 5, 0);
    layout->addWidget(ok, 5, 1);
    // The window keeps to the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::webAddress() {
    return QStringLiteral("https://zelvo.example.org/");
}

} // namespace zlv

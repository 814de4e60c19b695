/*
 * These tests check that read-only widgets stay legible and cannot be changed, and that a photo
 * box draws and offers what it should. Colours are judged by a contrast ratio calculated here, and
 * the photo by pixels grabbed from the widget. The photo test goes through one box's states in
 * order: read-only with a picture, editable, then empty.
 */
#include "widgets/dbphoto.h"
#include "widgets/readonlyview.h"

#include <QAction>
#include <QBuffer>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double contrastRatio(const QColor& a, const QColor& b) {
    // Each channel is made linear before weighting, and the weights add up to 1, so white has
    // luminance 1 and black 0. Their ratio is (1 + 0.05) / (0 + 0.05) = 21. Dividing the lighter
    // by the darker makes the order of the arguments irrelevant.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(ReadOnlyView, DisabledTextsKeepTheirContrast) {
    for (const QString& styleName : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
        // The factory returns null for a style it does not know, and the caller owns what it does
        // return.
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        SCOPED_TRACE(styleName.toStdString());
        ASSERT_TRUE(style) << styleName.toStdString();
        const QPalette readable = readableDisabledPalette(style->standardPalette());
        // Each text role is paired with the background it is drawn on; 4.5 is the accessibility
        // guidelines' minimum for text of normal size.
        for (const auto& [text, back] : {std::pair{QPalette::Text, QPalette::Base},
                                         std::pair{QPalette::WindowText, QPalette::Window},
                                         std::pair{QPalette::ButtonText, QPalette::Button}})
            EXPECT_GE(contrastRatio(readable.color(QPalette::Disabled, text),
                                    readable.color(QPalette::Disabled, back)),
                      4.5)
                << styleName.toStdString() << " role " << int(text);
    }
}

TEST(ReadOnlyView, AReadOnlyGroupIsReadableAndUnchangeable) {
    QGroupBox group;
    auto* box = new QLineEdit(QStringLiteral("张三"), &group);
    (new QVBoxLayout(&group))->addWidget(box);
    showReadOnly(&group);
    group.show();
    EXPECT_FALSE(box->isEnabled());
    // The disabled text colour must equal the active one, so the box looks the same as one in use.
    EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Text),
              box->palette().color(QPalette::Active, QPalette::Text));
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("张三"));
}

TEST(Photo, KeepsProportionsAndOffersAddingWhenEditable) {
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && wide.save(&buffer, "JPEG"));

    DbPhoto photo;
    // The 200 by 100 picture is scaled by 96 / 200 = 0.48 to 96 by 48. Centred in a height of 120
    // it covers rows 36 to 83, so row 60 meets the picture and row 20 the empty box above it.
    photo.resize(96, 120);
    photo.setJpeg(jpeg);
    ASSERT_TRUE(photo.hasPicture());
    const QImage shown = photo.grab().toImage();
    // JPEG does not keep colours exactly, so red is recognised within limits and not by equality.
    const auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    EXPECT_TRUE(isRed(shown.pixel(48, 60))) << "the middle shows the picture";
    EXPECT_FALSE(isRed(shown.pixel(48, 20))) << "above a wide picture the box stays empty";
    EXPECT_TRUE(isRed(shown.pixel(5, 60))) << "the picture fills the width";

    int added = 0;
    int removed = 0;
    QObject::connect(&photo, &DbPhoto::addRequested, [&] { ++added; });
    QObject::connect(&photo, &DbPhoto::removeRequested, [&] { ++removed; });
    QTest::mouseDClick(&photo, Qt::LeftButton);
    EXPECT_EQ(added, 0) << "a read-only photo offers nothing";
    EXPECT_TRUE(photo.actions().isEmpty());

    photo.enableEditing(QStringLiteral("清除照片"));
    ASSERT_EQ(photo.actions().size(), 2);
    EXPECT_EQ(photo.actions()[0]->text(), QStringLiteral("添加照片"));
    EXPECT_EQ(photo.actions()[1]->text(), QStringLiteral("清除照片"));
    EXPECT_EQ(photo.contextMenuPolicy(), Qt::ActionsContextMenu);
    photo.actions()[0]->trigger();
    photo.actions()[1]->trigger();
    QTest::mouseDClick(&photo, Qt::LeftButton);
    // The add action and the double click each ask for a photo once, which makes two; only the
    // remove action asks for removal.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(removed, 1);

    // an empty box says how to add a photo only where adding is offered
    photo.setJpeg({});
    EXPECT_FALSE(photo.hasPicture());
    DbPhoto readOnly;
    // Images of different sizes are never equal, so both boxes get the same size and a difference
    // can come only from what is drawn.
    readOnly.resize(photo.size());
    EXPECT_NE(photo.grab().toImage(), readOnly.grab().toImage());
}

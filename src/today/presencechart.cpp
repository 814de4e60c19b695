/*
 * Draws a legend and, per group, a bar split into those here and those gone, all on one scale.
 * setCounts() stores the groups, from which both the wanted height and the painting are worked
 * out, so it also asks for a new layout and a repaint.
 */
#include "presencechart.h"

#include <QPainter>
#include <algorithm>

namespace zlv {
namespace {

const QColor kHere(46, 139, 87);
const QColor kGone(176, 190, 197);

} // namespace

PresenceChart::PresenceChart(QString hereText, QString goneText, QWidget* parent)
    : QWidget(parent)
    , m_hereText(std::move(hereText))
    , m_goneText(std::move(goneText)) {
    // With this vertical policy the height from sizeHint() is the least the layout gives, so no
    // group's row is cut off.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void PresenceChart::setCounts(const QList<GroupCount>& groups) {
    m_groups = groups;
    QStringList lines;
    // One line per group, such as 一班：在园 12，已接走 3.
    for (const GroupCount& group : groups)
        lines << QStringLiteral("%1：%2 %3，%4 %5")
                     .arg(group.group, m_hereText)
                     .arg(group.here)
                     .arg(m_goneText)
                     .arg(group.gone);
    setAccessibleDescription(lines.join(u'\n')); // what the bars show, for screen readers
    // The wanted height depends on the number of groups, so the layout has to ask for it again;
    // update() alone would only repaint at the old size.
    updateGeometry();
    update();
}

int PresenceChart::rowHeight() const {
    return fontMetrics().height() + 6;
}

// With rows 20 pixels high and three groups the height is 20 * 4 + 4 = 84.
QSize PresenceChart::sizeHint() const {
    // the legend, then one row per group
    return {240, rowHeight() * int(m_groups.size() + 1) + 4};
}

QSize PresenceChart::minimumSizeHint() const {
    return {160, sizeHint().height()};
}

void PresenceChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int row = rowHeight();
    const QColor text = palette().color(QPalette::WindowText);

    // legend
    int x = 0;
    // Each entry takes a 10 pixel square, a gap of 4, its caption and a gap of 16 before the next.
    for (const auto& [colour, caption] : {std::pair{kHere, m_hereText}, {kGone, m_goneText}}) {
        painter.fillRect(x, (row - 10) / 2, 10, 10, colour);
        painter.setPen(text);
        painter.drawText(QRect(x + 14, 0, width(), row), Qt::AlignLeft | Qt::AlignVCenter, caption);
        x += 14 + metrics.horizontalAdvance(caption) + 16;
    }

    int labelWidth = 0;
    // Starting at 1 keeps the divisions below valid when nobody has arrived.
    int largest = 1;
    for (const GroupCount& group : m_groups) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(group.group));
        largest = std::max(largest, group.arrived);
    }
    // Long group names get at most a third of the width and are elided when drawn, so the bars
    // keep their room.
    labelWidth = std::min(labelWidth + 8, width() / 3);
    const int numberWidth = metrics.horizontalAdvance(QStringLiteral("000/000")) + 8;
    const int barSpace = std::max(1, width() - labelWidth - numberWidth);

    int y = row;
    for (const GroupCount& group : m_groups) {
        painter.setPen(text);
        painter.drawText(QRect(0, y, labelWidth - 8, row), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(group.group, Qt::ElideRight, labelWidth - 8));
        // Multiplying before dividing matters with whole numbers. For 200 pixels of bar space and
        // a largest group of 20, a group with 12 here and 3 gone gets 120 and 30 pixels, and the
        // text 12/15 beside them.
        const int hereWidth = barSpace * group.here / largest;
        const int goneWidth = barSpace * group.gone / largest;
        const QRect bar(labelWidth, y + 3, hereWidth + goneWidth, row - 6);
        painter.fillRect(QRect(bar.left(), bar.top(), hereWidth, bar.height()), kHere);
        painter.fillRect(QRect(bar.left() + hereWidth, bar.top(), goneWidth, bar.height()), kGone);
        painter.drawText(QRect(bar.right() + 6, y, numberWidth, row),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1/%2").arg(group.here).arg(group.arrived));
        y += row;
    }
}

} // namespace zlv

/*
 * Shows one day's attendance for children or staff: a table of counts with a chart beside it, and
 * below them a tree of people under their groups. showAttendance() keeps a copy of the data and
 * fills all three; the check box refills only the tree from that copy, without a new read. The
 * texts that differ between children and staff come from the setup.
 */
#include "presencepage.h"

#include "presencechart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zlv {
namespace {

QString clockText(const QDateTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* number(int value) {
    return cell(QString::number(value), Qt::AlignRight);
}

} // namespace

// Stretched sections share the width equally, so each must have room for the widest heading or
// content among them. With a widest of 90, four columns, a frame of 1 and a scroll bar of 16, the
// view's minimum width is 360 + 2 + 16 = 378.
void spreadColumns(QAbstractItemView& view, QHeaderView& header) {
    header.setSectionResizeMode(QHeaderView::Stretch);
    int widest = 0;
    for (int column = 0; column < header.count(); ++column)
        widest = std::max({widest, header.sectionSizeHint(column), view.sizeHintForColumn(column)});
    header.setMinimumSectionSize(widest);
    view.setMinimumWidth(widest * header.count() + 2 * view.frameWidth() +
                         view.verticalScrollBar()->sizeHint().width());
}

// Designated initializers must follow the order in which the members are declared, so reordering
// the struct means reordering both factories.
PresencePageSetup PresencePageSetup::children() {
    return {.title = QStringLiteral("幼儿在园"),
            .holders = CardHolders::children(),
            .personHeading = QStringLiteral("幼儿"),
            .numberHeading = QStringLiteral("学号"),
            .hereText = QStringLiteral("在园"),
            .goneText = QStringLiteral("已接走"),
            .onlyHereText = QStringLiteral("只显示未接走的幼儿")};
}

PresencePageSetup PresencePageSetup::staff() {
    return {.title = QStringLiteral("教工在岗"),
            .holders = CardHolders::staff(),
            .personHeading = QStringLiteral("教工"),
            .numberHeading = QStringLiteral("教工编号"),
            .hereText = QStringLiteral("在岗"),
            .goneText = QStringLiteral("已离开"),
            .onlyHereText = QStringLiteral("只显示未离开的教工")};
}

PresencePage::PresencePage(PresencePageSetup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup)) {
    m_counts = new QTableWidget(0, 4);
    m_counts->setAccessibleName(m_setup.title + QStringLiteral("人数"));
    // The order arrived, gone, here is repeated by the cells that showAttendance() sets; change
    // both together.
    m_counts->setHorizontalHeaderLabels(
        {m_setup.holders.groupHeading, QStringLiteral("已到"), m_setup.goneText, m_setup.hereText});
    m_counts->verticalHeader()->hide();
    // as high as its rows: the list below takes the room left
    m_counts->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_counts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counts->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_chart = new PresenceChart(m_setup.hereText, m_setup.goneText);
    m_chart->setAccessibleName(m_setup.title + QStringLiteral("图"));

    auto* figures = new QGroupBox(QStringLiteral(" 人数统计 "));
    auto* figuresRow = new QHBoxLayout(figures);
    figuresRow->addWidget(m_counts, 1);
    figuresRow->addWidget(m_chart, 1, Qt::AlignTop);

    m_onlyHere = new QCheckBox(m_setup.onlyHereText);
    m_onlyHere->setChecked(true);
    // Connected only after setChecked(true), which would otherwise call showPeople() before
    // m_people is created.
    connect(m_onlyHere, &QCheckBox::toggled, this, &PresencePage::showPeople);

    m_people = new QTreeWidget;
    m_people->setAccessibleName(m_setup.title + QStringLiteral("名单"));
    m_people->setHeaderLabels({m_setup.personHeading, m_setup.numberHeading,
                               QStringLiteral("到达时间"), QStringLiteral("最后刷卡"),
                               QStringLiteral("状态")});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(figures);
    layout->addWidget(m_onlyHere);
    layout->addWidget(m_people, 1);
}

// Knows only here and gone: Absent would read as gone, so showPeople() leaves absent people out
// before asking.
QString PresencePage::stateText(Presence state) const {
    return state == Presence::Here ? m_setup.hereText : m_setup.goneText;
}

void PresencePage::showAttendance(const DayAttendance& attendance) {
    m_attendance = attendance;
    m_counts->setRowCount(0);
    QList<GroupCount> rows = attendance.groups;
    // The members are given in the order arrived, gone, here. The totals come from the caller, and
    // the row is added to a copy of the groups.
    rows << GroupCount{QStringLiteral("合计"), attendance.total.arrived, attendance.total.gone,
                       attendance.total.here};
    for (const GroupCount& group : rows) {
        const int row = m_counts->rowCount();
        m_counts->insertRow(row);
        m_counts->setItem(row, 0, cell(group.group));
        m_counts->setItem(row, 1, number(group.arrived));
        m_counts->setItem(row, 2, number(group.gone));
        m_counts->setItem(row, 3, number(group.here));
    }
    spreadColumns(*m_counts, *m_counts->horizontalHeader());
    // The chart gets the groups without the totals row, whose long bar would otherwise set the
    // scale and shrink the others.
    m_chart->setCounts(attendance.groups);
    showPeople();
}

// Expects the people of a group to follow one another: a new heading starts whenever the group
// changes, so a group that came back later would get a second one. A heading is made only when a
// person is to be listed, so no group appears empty.
void PresencePage::showPeople() {
    m_people->clear();
    QTreeWidgetItem* groupItem = nullptr;
    for (const PersonOnDay& person : m_attendance.people) {
        const Presence state = person.presence.state;
        if (state == Presence::Absent || (m_onlyHere->isChecked() && state != Presence::Here))
            continue;
        if (!groupItem || groupItem->data(0, Qt::UserRole).toString() != person.group) {
            // Created inside the tree at once, because spanning and expanding take effect only for
            // an item that belongs to a tree.
            groupItem = new QTreeWidgetItem(m_people, {person.group});
            // The plain name is kept apart from the visible text, which later gets the count added
            // and could no longer be compared.
            groupItem->setData(0, Qt::UserRole, person.group);
            groupItem->setFirstColumnSpanned(true);
            groupItem->setExpanded(true);
        }
        new QTreeWidgetItem(groupItem,
                            {person.name, person.number, clockText(person.presence.arrival),
                             clockText(person.presence.lastSwipe), stateText(state)});
    }
    // the group rows say how many they list
    for (int i = 0; i < m_people->topLevelItemCount(); ++i) {
        // Done after the loop, when the number of children is final: a group with five listed
        // people reads 一班（5 人）. With the box checked, only those still here are counted.
        QTreeWidgetItem* item = m_people->topLevelItem(i);
        item->setText(0, QStringLiteral("%1（%2 人）")
                             .arg(item->data(0, Qt::UserRole).toString())
                             .arg(item->childCount()));
    }
    spreadColumns(*m_people, *m_people->header());
}

} // namespace zlv

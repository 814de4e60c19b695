/*
 * Turns stored swipes and fees into the figures for a day. readToday() bundles four independent
 * reads: attendance of children and of staff, the count of unknown cards, and the fees; each
 * reports its own failure, so one failed read leaves the others usable. Attendance and fees are
 * collected per group in hashes and then sorted through GroupRank, which gives classes the
 * office's order. readUnknownCards() stands apart and lists the cards over the whole swipe table.
 */
#include "todayreads.h"

#include "fees/feetotal.h"
#include "store/database.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace zlv {
namespace {

// "yyyy-MM-dd HH:mm:ss", read by position: a day's window parses thousands of them, and parsing
// by format costs more than the statement that read them.
QDateTime storedTime(const QVariant& value) {
    const QString text = value.toString();
    const auto number = [&text](int from, int length) {
        return QStringView(text).mid(from, length).toInt();
    };
    // The positions below hold only for the full 19 characters, such as "2024-03-05 07:41:09";
    // another length goes through the ISO parser, which gives an invalid time for text it cannot
    // read.
    if (text.size() != 19)
        return QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)),
                     QTime(number(11, 2), number(14, 2), number(17, 2)));
}

// Days are queried as half-open ranges, from this midnight up to but not including the next day's,
// so a swipe at 23:59:59 still counts and one at 00:00:00 belongs to the new day.
QDateTime startOf(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

// Orders names as `order` lists them, the others after them by name and `last` at the end.
struct GroupRank {
    QHash<QString, int> position;
    QString last;

    bool before(const QString& a, const QString& b) const {
        const auto rank = [this](const QString& group) {
            // 0 is a listed name, 1 an unlisted one, 2 the closing group, which stays last even if
            // the list contains it. With the order "小二班", "小一班" and `last` "未分班", an unlisted "大班"
            // comes third and "未分班" fourth.
            return group == last ? 2 : position.contains(group) ? 0 : 1;
        };
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (rank(a) == 0)
            return position.value(a) < position.value(b);
        return a < b;
    }
};

// An empty `order` puts every name but `last` in the same rank, which leaves plain sorting by
// name.
GroupRank rankOf(const QStringList& order, const QString& last) {
    GroupRank rank{{}, last};
    for (int i = 0; i < order.size(); ++i)
        rank.position.insert(order[i], i);
    return rank;
}

// The counts per group of the people who came, groups in the order `rank` gives them.
QList<GroupCount> countByGroup(const QList<PersonOnDay>& people, const GroupRank& rank) {
    QHash<QString, GroupCount> counts;
    for (const PersonOnDay& person : people) {
        if (person.presence.state == Presence::Absent)
            continue;
        GroupCount& count = counts[person.group];
        count.group = person.group;
        // Each person counted here also adds to exactly one of `here` and `gone`, so arrived =
        // here + gone holds for the group and for the totals summed from it.
        ++count.arrived;
        ++(person.presence.state == Presence::Here ? count.here : count.gone);
    }
    // A hash returns its values in no useful order, so the groups have to be sorted.
    QList<GroupCount> groups = counts.values();
    std::sort(groups.begin(), groups.end(), [&rank](const GroupCount& a, const GroupCount& b) {
        return rank.before(a.group, b.group);
    });
    return groups;
}

} // namespace

// The column names are pasted into the statement text, brackets included, so they must stay fixed
// names and never come from input. The designated initializers have to follow the order in which
// CardHolders declares its fields.
CardHolders CardHolders::children() {
    return {.swipes = SwipeTable::pickUp(),
            .cards = CardJoin::pickUp(),
            .numberColumn = QStringLiteral("stuid"),
            .nameColumn = QStringLiteral("name"),
            .groupColumn = QStringLiteral("[所在班级]"),
            .noGroup = withoutClass(),
            .classGroups = true,
            .groupHeading = QStringLiteral("班级")};
}

// As `classGroups` is false, the duties are sorted by name, with "未填职务" at the end.
CardHolders CardHolders::staff() {
    return {.swipes = SwipeTable::attendance(),
            .cards = CardJoin::attendance(),
            .numberColumn = QStringLiteral("teachid"),
            .nameColumn = QStringLiteral("name"),
            .groupColumn = QStringLiteral("duty"),
            .noGroup = QStringLiteral("未填职务"),
            .classGroups = false,
            .groupHeading = QStringLiteral("职务")};
}

// The join returns one row per swipe and holder. The rows are gathered into one entry per holder,
// the presence is worked out from each holder's times, and only then are people sorted and
// counted.
DayAttendance readDayAttendance(Database& db, const CardHolders& holders, const QDate& day) {
    DayAttendance attendance;
    const SwipeTable& swipes = holders.swipes;
    // the swipe time's index narrows the table to the day; each swipe finds its holder through
    // the index on the card number
    const SqlResult read =
        db.exec(QStringLiteral("select h.rowid, h.%1, h.%2, h.%3, s.%4 from %5 s, %6 h "
                               "where s.%4 >= ? and s.%4 < ? and %7")
                    .arg(holders.numberColumn, holders.nameColumn, holders.groupColumn,
                         swipes.timeColumn, swipes.name, holders.cards.holders,
                         holders.cards.condition(QStringLiteral("s"), QStringLiteral("h"))),
                {startOf(day), startOf(day.addDays(1))});
    if (!read.ok) {
        attendance.error = read.error;
        return attendance;
    }
    // Maps the holder's rowid to an index shared by `people` and `times`, which must grow
    // together. Keying by rowid keeps two holders with the same name or number apart.
    QHash<qint64, qsizetype> personOfRow;
    QList<QList<QDateTime>> times;
    for (const QVariantList& row : read.rows) {
        const qint64 holder = row[0].toLongLong();
        auto found = personOfRow.constFind(holder);
        if (found == personOfRow.cend()) {
            const QString group = row[3].toString().trimmed();
            // Trimming comes first, so a group of nothing but spaces also falls into `noGroup`.
            attendance.people << PersonOnDay{row[1].toString(),
                                             row[2].toString(),
                                             group.isEmpty() ? holders.noGroup : group,
                                             {}};
            times << QList<QDateTime>{};
            found = personOfRow.insert(holder, attendance.people.size() - 1);
        }
        times[*found] << storedTime(row[4]);
    }
    // Must run before the sort below, which reorders `people` but not `times` and so breaks the
    // shared index.
    for (qsizetype i = 0; i < attendance.people.size(); ++i)
        attendance.people[i].presence = presenceOn(day, times[i]);

    const QStringList order = holders.classGroups ? classOrder(db) : QStringList();
    const GroupRank rank = rankOf(order, holders.noGroup);
    std::sort(attendance.people.begin(), attendance.people.end(),
              [&rank](const PersonOnDay& a, const PersonOnDay& b) {
                  if (a.group != b.group)
                      return rank.before(a.group, b.group);
                  // The number settles the order of namesakes within a group, so they do not
                  // change places from one refresh to the next.
                  return a.name != b.name ? a.name < b.name : a.number < b.number;
              });
    attendance.groups = countByGroup(attendance.people, rank);
    for (const GroupCount& group : attendance.groups) {
        attendance.total.arrived += group.arrived;
        attendance.total.gone += group.gone;
        attendance.total.here += group.here;
    }
    return attendance;
}

// The card count covers seven days including `day`: for 2024-03-10 it runs from 2024-03-04 to
// 2024-03-10.
TodayFigures readToday(Database& db, const QDate& day) {
    return {day, readDayAttendance(db, CardHolders::children(), day),
            readDayAttendance(db, CardHolders::staff(), day),
            countUnknownCardsSeen(db, day.addDays(-6), day), readFeeTotals(db, day)};
}

QStringList TodayFigures::errors() const {
    QStringList errors;
    for (const QString& error : {children.error, staff.error, fees.error})
        if (!error.isEmpty())
            errors << error;
    // The count carries no engine message, only an empty optional, so a fixed text stands in for
    // it.
    if (!unknownCardsThisWeek)
        errors << QStringLiteral("未登记卡统计失败");
    return errors;
}

QStringList classOrder(Database& db) {
    QStringList names;
    const SqlResult read = db.exec(QStringLiteral("select cname from class order by depid"));
    for (const QVariantList& row : read.rows)
        names << row[0].toString();
    return names; // without the class list the classes go by name
}

// In the recursive step min(c) over the remaining cards is null once the last card is passed; that
// null row ends the walk and `unknown` filters it out. With cards A and B the steps are A, B,
// null; an empty table gives a single null and no cards.
UnknownCards readUnknownCards(Database& db) {
    UnknownCards unknown;
    // `cards` steps from one card number to the next through the index on cf.c (a handful of
    // index look-ups per card); only the swipes of cards no child holds are read
    const SqlResult read = db.exec(
        QStringLiteral(
            "with recursive cards(c) as ("
            " select min(c) from cf"
            " union all"
            " select (select min(c) from cf where c > cards.c) from cards"
            " where cards.c is not null),"
            " unknown(c) as (select c from cards where c is not null and not exists"
            " (select 1 from student s where %1))"
            " select f.c, f.d, count(*), min(f.b), max(f.b) from unknown u, cf f where f.c = u.c"
            " group by f.c, f.d order by f.c, f.d") // each card's terminals in their order
            .arg(CardJoin::pickUp().condition(QStringLiteral("cards"), QStringLiteral("s"))));
    if (!read.ok) {
        unknown.error = read.error;
        return unknown;
    }
    QMap<QString, UnknownCard> cards;
    for (const QVariantList& row : read.rows) {
        // The rows are per card and terminal, so a card used at two terminals arrives twice and is
        // merged: 3 and 2 swipes become 5, with the earliest first and the latest last time of
        // both.
        UnknownCard& card = cards[row[0].toString()];
        card.card = row[0].toString();
        const QString terminal = row[1].toString().trimmed();
        // Swipes without a terminal still count and still move the times; only the name is left
        // out.
        if (!terminal.isEmpty())
            card.terminals << terminal;
        card.swipes += row[2].toInt();
        const QDateTime first = storedTime(row[3]);
        const QDateTime last = storedTime(row[4]);
        if (!card.firstSeen.isValid() || first < card.firstSeen)
            card.firstSeen = first;
        if (!card.lastSeen.isValid() || last > card.lastSeen)
            card.lastSeen = last;
    }
    unknown.cards = cards.values();
    // The map hands the cards over by number, and the stable sort keeps that order among cards
    // last seen at the same moment.
    std::stable_sort(
        unknown.cards.begin(), unknown.cards.end(),
        [](const UnknownCard& a, const UnknownCard& b) { return a.lastSeen > b.lastSeen; });
    return unknown;
}

// `distinct` comes before the count, so a card swiped ten times in the range counts once.
std::optional<int> countUnknownCardsSeen(Database& db, const QDate& from, const QDate& to) {
    const SqlResult read =
        db.exec(QStringLiteral("select count(*) from (select distinct c from cf where b >= ? and "
                               "b < ?) seen where not exists (select 1 from student s where %1)")
                    .arg(CardJoin::pickUp().condition(QStringLiteral("seen"), QStringLiteral("s"))),
                {startOf(from), startOf(to.addDays(1))});
    // A count returns a row even when it is 0, so a result without rows is treated as a failure
    // too.
    if (!read.ok || read.rows.isEmpty())
        return std::nullopt;
    return read.rows.first().value(0).toInt();
}

// Attendance and fees both take the name from here, so children without a class appear under the
// same group in both.
QString withoutClass() {
    return QStringLiteral("未分班");
}

QString feesWithoutStudent() {
    return QStringLiteral("无学生记录");
}

// The range is the whole calendar month and the day is picked out of it inside the sum: for
// 2024-03-15 it reads from 03-01 up to but not including 04-01. The left join keeps fees whose
// student is gone, and the first column tells these from fees of a student without a class. A fee
// whose total is null adds nothing to the sums and is counted as unreadable instead.
FeeTotals readFeeTotals(Database& db, const QDate& day) {
    FeeTotals totals;
    const QDate firstOfMonth(day.year(), day.month(), 1);
    // through the index on the payment date; each fee finds its class through the student number
    const QString total = feeTotalSql(QStringLiteral("f"));
    const SqlResult read = db.exec(
        QStringLiteral("select s.stuid is null, s.[所在班级], "
                       "sum(case when f.handday >= ? and f.handday < ? then %1 end), sum(%1), "
                       "sum(case when %1 is null then 1 else 0 end) "
                       "from charge f left join student s on s.stuid = f.id "
                       "where f.handday >= ? and f.handday < ? "
                       "group by s.stuid is null, s.[所在班级]")
            .arg(total),
        {startOf(day), startOf(day.addDays(1)), startOf(firstOfMonth),
         startOf(firstOfMonth.addMonths(1))});
    if (!read.ok) {
        totals.error = read.error;
        return totals;
    }
    QHash<QString, GroupFees> groups;
    for (const QVariantList& row : read.rows) {
        const QString cls = row[1].toString().trimmed();
        const QString name = row[0].toBool() ? feesWithoutStudent()
                             : cls.isEmpty() ? withoutClass()
                                             : cls;
        // Several rows can lead to one group, since a null, an empty and a blank class are
        // separate rows in SQL but the same name here; hence the adding up.
        GroupFees& group = groups[name];
        group.group = name;
        group.day += row[2].toDouble();
        group.month += row[3].toDouble();
        totals.day += row[2].toDouble();
        totals.month += row[3].toDouble();
        totals.unreadable += row[4].toInt();
    }
    totals.groups = groups.values();
    // Here the closing group is the fees without a student, so "未分班", unless the class list names
    // it, sorts by name among the unlisted classes before it.
    const GroupRank rank = rankOf(classOrder(db), feesWithoutStudent());
    std::sort(
        totals.groups.begin(), totals.groups.end(),
        [&rank](const GroupFees& a, const GroupFees& b) { return rank.before(a.group, b.group); });
    return totals;
}

} // namespace zlv

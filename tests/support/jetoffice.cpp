/*
 * Builds the tables of a made-up kindergarten office as column lists plus functions that compute a
 * row from its number, so no row is held in memory. tableOf() takes the columns from the schema
 * and asks a small function per table for the values that matter; filler() supplies the rest.
 * Because an empty value means "fill this in", a wanted null travels as the marker kNull until
 * nullsMarked() turns it into a real one. Numbers such as S0001 are derived from the row number in
 * the same way in several tables, which is what ties their rows together.
 */
#include "jetoffice.h"

#include "store/passworddigest.h"

#include <QDateTime>

namespace zlv::test {
namespace {

JetType jetTypeOf(const TableDef& table, const FieldDef& field) {
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Any:
        return JetType::Text;
    case FieldType::Memo:
        return JetType::Memo;
    case FieldType::SmallInt:
        return JetType::SmallInt;
    case FieldType::Integer:
        return JetType::Integer;
    case FieldType::AutoInc:
        return JetType::AutoIncrement;
    case FieldType::Float:
        // The schema has one Float kind for both, so only the table name decides: Float columns of
        // charge become Money, those elsewhere Double.
        return table.name == u"charge" ? JetType::Money : JetType::Double;
    case FieldType::Date:
        return JetType::DateTime;
    case FieldType::Boolean:
        return JetType::Boolean;
    case FieldType::Blob:
        return JetType::Ole;
    }
    return JetType::Text;
}

// A photo-like run of bytes, different for every child, with every byte value in it.
QByteArray photo(int child, int bytes) {
    QByteArray data(bytes, '\0');
    // An xorshift generator: the same child gives the same bytes on each run, so a test can
    // compare them. The state must not start at zero, since shifts and xors would keep it there.
    quint32 state = 2463534242u + quint32(child);
    for (char& b : data) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = char(state);
    }
    // These two writes need a size of at least 2 bytes.
    data[0] = char(0xff); // a JPEG starts FF D8
    data[1] = char(0xd8);
    return data;
}

// The width is a minimum, not a limit: number("S", 1) is S0001, number("C", 1, 2) is C01, and
// 12345 at width 4 keeps its five digits.
QString number(const char* prefix, qint64 n, int width = 4) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

// A value for any column nobody fills on purpose: text of its kind, or null every third row.
QVariant filler(const JetColumn& column, qint64 row) {
    // Rows 2, 5, 8 and so on get the null; an auto-increment column is left out because it numbers
    // every row.
    if (row % 3 == 2 && column.type != JetType::AutoIncrement)
        return {};
    switch (column.type) {
    case JetType::Text:
        // Cut to the column's length, or to 255 characters where the column gives none, so that
        // the text fits.
        return QStringLiteral("%1 第%2行")
            .arg(column.name)
            .arg(row)
            .left(column.length ? column.length : 255);
    case JetType::Memo:
        return QStringLiteral("%1：备注 %2").arg(column.name).arg(row);
    case JetType::SmallInt:
    case JetType::Byte:
        // Staying within 0 to 99 keeps the value inside a Byte column as well as a SmallInt one.
        return int(row % 100);
    case JetType::Integer:
    case JetType::AutoIncrement:
        return int(row + 1);
    case JetType::Money:
        return double(row) * 12.25;
    case JetType::Single:
    case JetType::Double:
        return double(row) + 0.5;
    case JetType::DateTime:
        return QDate(2020, 1, 1).addDays(row);
    case JetType::Boolean:
        return row % 2 == 0;
    case JetType::Binary:
    case JetType::Ole:
        return QByteArray("\x01\x02", 2);
    }
    return {};
}

// Rows of a table: the named columns from `values`, the rest filled in.
JetTable tableOf(const QString& name, qint64 rows,
                 std::function<QVariant(const QString& column, qint64 row)> values) {
    // The name must be one that schemaTable() knows, as the result is used without a test.
    const TableDef* def = schemaTable(name);
    const QList<JetColumn> columns = jetColumnsOf(*def);
    // The row function outlives this call, so it holds its own copies of the columns and of
    // `values`.
    return {name, columns, rows, [columns, values](qint64 row) {
                QVariantList out;
                for (const JetColumn& column : columns) {
                    QVariant value = values(column.name, row);
                    // Only an invalid variant is replaced. kNull is a valid variant holding a null
                    // pointer, so it passes through here and is not overwritten by filler().
                    out << (value.isValid() ? value : filler(column, row));
                }
                return out;
            }};
}

// Marks a value that must be null rather than filled in.
const QVariant kNull = QVariant::fromValue(nullptr);

QVariant nullIfMarked(const QVariant& value) {
    return value.typeId() == QMetaType::Nullptr ? QVariant() : value;
}

JetTable nullsMarked(JetTable table) {
    // The earlier row function is copied out first, because the assignment below overwrites the
    // member it lives in.
    auto inner = table.row;
    table.row = [inner](qint64 row) {
        QVariantList values = inner(row);
        for (QVariant& v : values)
            v = nullIfMarked(v);
        return values;
    };
    return table;
}

const QStringList kClasses = {QStringLiteral("大一班"), QStringLiteral("中二班"),
                              QStringLiteral("小三班")};

} // namespace

QList<JetColumn> jetColumnsOf(const TableDef& table) {
    QList<JetColumn> columns;
    // Only Text and Any columns carry a length, 50 when the schema gives none; the other kinds get
    // 0.
    for (const FieldDef& field : table.fields)
        columns << JetColumn{field.name, jetTypeOf(table, field),
                             field.type == FieldType::Text || field.type == FieldType::Any
                                 ? (field.length ? field.length : 50)
                                 : 0};
    return columns;
}

// No row is computed here, only the functions that will do so. They capture by value, and [=]
// copies the object `size` refers to, so they stay usable after this returns. If swipes is above
// zero, children must be too, and from three swipes on staff as well, since card numbers are taken
// modulo those counts.
QList<JetTable> jetOffice(const JetOfficeSize& size) {
    QList<JetTable> t;
    const int children = size.children;
    const int staff = size.staff;
    // Ten characters repeated 600 times make 6000; only the first child gets this text.
    const QString longMemo = QStringLiteral("活泼好动，喜欢画画。").repeated(600); // > a page

    t << tableOf(QStringLiteral("student"), children, [=](const QString& c, qint64 r) -> QVariant {
        if (c == u"stuid")
            return number("S", r + 1);
        if (c == u"name")
            return r == 1 ? QStringLiteral("Anne Lee") : QStringLiteral("学生%1").arg(r + 1);
        if (c == u"性别")
            return r % 2 ? QStringLiteral("女") : QStringLiteral("男");
        // The first child is born one day before 1899-12-30, the day zero of Jet dates, so this
        // date is stored as a negative number.
        if (c == u"birth")
            return r == 0 ? QVariant(QDate(1899, 12, 29)) : QVariant(QDate(2019, 3, 1).addDays(r));
        if (c == u"addtime")
            return QDateTime(QDate(2023, 9, 1), QTime(8, 30, 15));
        if (c == u"所在班级")
            return kClasses[r % kClasses.size()];
        if (c == u"per_card")
            return number("", 100000 + r, 6);
        if (c == u"per_id")
            return number("K", r + 1);
        // Rows 4, 9, 14 and so on have no photo. Returning {} instead would let filler() put its
        // two bytes there. The first child's photo takes its size from the caller, the others have
        // 3000 bytes.
        if (c == u"pic")
            return r % 5 == 4 ? kNull : QVariant(photo(int(r), r == 0 ? size.photoBytes : 3000));
        if (c == u"特殊情况备注")
            return r == 0 ? QVariant(longMemo) : QVariant(QStringLiteral("短备注"));
        if (c == u"老师评语")
            return r == 3 ? kNull : QVariant(QStringLiteral("Good 好孩子 ") + QString::number(r));
        return {};
    });
    // Row r here belongs to row r of student: stuid and per_card are built alike, and per_kqid
    // repeats student's per_id. For row 0 these are S0001, 100000 and K0001, while per_id in this
    // table is the bare 0001.
    t << tableOf(QStringLiteral("tmp"), children, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"stuid")
            return number("S", r + 1);
        if (c == u"per_name")
            return QStringLiteral("学生%1").arg(r + 1);
        if (c == u"per_card")
            return number("", 100000 + r, 6);
        if (c == u"per_class")
            return kClasses[r % kClasses.size()];
        if (c == u"per_id")
            return number("", r + 1);
        if (c == u"per_yes")
            return QStringLiteral("N");
        if (c == u"per_kqid")
            return number("K", r + 1);
        return {};
    });
    // One row each for the first half of the children, rounded down: with 5 children, S0001 and
    // S0002 have one and the rest none.
    for (const char* detail : {"modhistory", "award", "teachcase"})
        t << tableOf(QString::fromLatin1(detail), children / 2,
                     [](const QString& c, qint64 r) -> QVariant {
                         return c == u"id" ? QVariant(number("S", r + 1)) : QVariant();
                     });
    // Four charges per child, dealt out in rounds: with 10 children, rows 0, 10, 20 and 30 all
    // belong to S0001. Without children there are no rows, so the modulo by zero is never reached.
    t << tableOf(QStringLiteral("charge"), children * 4,
                 [=](const QString& c, qint64 r) -> QVariant {
                     if (c == u"id")
                         return number("S", r % children + 1);
                     if (c == u"handday")
                         return QDate(2024, 9, 1).addDays(r % 90);
                     if (c == u"chargeman")
                         return QStringLiteral("父亲");
                     if (c == u"studycharge")
                         return 1200.5 + double(r);
                     if (c == u"getman")
                         return QStringLiteral("0");
                     return {};
                 });
    t << tableOf(QStringLiteral("teacherinfo"), staff, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"teachid")
            return number("T", r + 1);
        if (c == u"name")
            return QStringLiteral("老师%1").arg(r + 1);
        // Staff cards start at 200000 and children's at 100000, so the two ranges stay apart up to
        // 100000 children.
        if (c == u"kqnum")
            return number("", 200000 + r, 6);
        if (c == u"kqid")
            return number("Q", r + 1);
        // Children use their row number as the seed, so 1000 gives a photo of its own as long as
        // there are no more than 1000 children.
        if (c == u"pic")
            return r == 0 ? QVariant(photo(1000, 20000)) : kNull;
        return {};
    });
    t << tableOf(QStringLiteral("teachtmp"), staff, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"teachid")
            return number("T", r + 1);
        if (c == u"per_kqnum")
            return number("", 200000 + r, 6);
        if (c == u"per_id")
            return number("", r + 1);
        return {};
    });
    for (const char* detail : {"tawd", "jobhistory"})
        t << tableOf(QString::fromLatin1(detail), staff,
                     [](const QString& c, qint64 r) -> QVariant {
                         return c == u"id" ? QVariant(number("T", r + 1)) : QVariant();
                     });
    const qint64 swipes = size.swipes;
    const QDateTime firstSwipe(QDate(2024, 9, 2), QTime(7, 45, 0));
    t << tableOf(QStringLiteral("cf"), swipes, [=](const QString& c, qint64 r) -> QVariant {
        // Swipes come 37 seconds apart, so row 100 falls 3700 seconds after the first, at
        // 08:46:40. Date and time columns are both taken from this one moment and still agree when
        // the rows run past midnight.
        const QDateTime at = firstSwipe.addSecs(r * 37);
        if (c == u"a")
            return at.date();
        if (c == u"b")
            return at;
        // Cards cycle through the children and match per_card in student and tmp.
        if (c == u"c")
            return number("", 100000 + r % children, 6);
        if (c == u"d")
            return QStringLiteral("01");
        if (c == u"e")
            return kNull;
        return {};
    });
    t << tableOf(QStringLiteral("teachkq"), swipes / 3,
                 [=](const QString& c, qint64 r) -> QVariant {
                     const QDateTime at = firstSwipe.addSecs(r * 91);
                     if (c == u"yymmdd")
                         return at.date();
                     if (c == u"hhmmss")
                         return at;
                     // The same cycle over the staff cards, matching kqnum in teacherinfo and
                     // per_kqnum in teachtmp.
                     if (c == u"cardnum")
                         return number("", 200000 + r % staff, 6);
                     if (c == u"eqipnum")
                         return QStringLiteral("02");
                     return {};
                 });
    t << tableOf(QStringLiteral("class"), kClasses.size(),
                 [](const QString& c, qint64 r) -> QVariant {
                     if (c == u"id")
                         return int(r + 3); // numbers as the old program left them, with gaps
                     if (c == u"depid")
                         return number("C", r + 1, 2);
                     if (c == u"cname")
                         return kClasses[r];
                     return {};
                 });
    t << tableOf(QStringLiteral("nation"), 3, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"nationid")
            return int(r * 2 + 1);
        // The row number indexes this list, so the row count of 3 above must change together with
        // it.
        if (c == u"nation")
            return QStringList{QStringLiteral("汉族"), QStringLiteral("回族"),
                               QStringLiteral("满族")}[r];
        return {};
    });
    t << tableOf(QStringLiteral("duty"), 2, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"dutyname")
            return r ? QStringLiteral("班长") : QStringLiteral("组长");
        return {};
    });
    t << tableOf(QStringLiteral("build"), 3, [](const QString& c, qint64 r) -> QVariant {
        if (c == u"special")
            return 1;
        if (c == u"name")
            return QStringLiteral("职务%1").arg(r + 1);
        return {};
    });
    // No value is set, so all columns come from filler().
    t << tableOf(QStringLiteral("notes"), 5, [](const QString&, qint64) { return QVariant(); });
    t << tableOf(QStringLiteral("dinner"), 4, [](const QString& c, qint64 r) -> QVariant {
        // Each row spans one week from Monday to Friday: 2 to 6 September 2024 first, then seven
        // days later per row.
        if (c == u"setday")
            return QDate(2024, 9, 2).addDays(7 * r);
        if (c == u"endday")
            return QDate(2024, 9, 6).addDays(7 * r);
        return {};
    });
    t << tableOf(QStringLiteral("address"), 6, [](const QString&, qint64) { return QVariant(); });
    t << tableOf(QStringLiteral("buy"), 6, [](const QString&, qint64) { return QVariant(); });
    // Zero rows: the table exists with its columns, and its row function has nothing to compute.
    t << tableOf(QStringLiteral("repair"), 0, [](const QString&, qint64) { return QVariant(); });
    t << tableOf(QStringLiteral("user"), 3, [](const QString& c, qint64 r) -> QVariant {
        const QString login = QStringList{QStringLiteral("admin"), QStringLiteral("会计"),
                                          QStringLiteral("guest")}[r];
        if (c == u"id")
            return int(r);
        if (c == u"username")
            return login;
        if (c == u"realname")
            return login;
        // The plain password is "pw-" followed by the login, so a test can work it out for each of
        // the three users.
        if (c == u"password")
            return passwordDigest(QStringLiteral("pw-") + login);
        if (c == u"isadmin")
            return r < 2;
        return {};
    });
    t << tableOf(QStringLiteral("basic"), 1, [](const QString& c, qint64) -> QVariant {
        if (c == u"productname")
            return QStringLiteral("ZLV");
        if (c == u"customercompany")
            return QStringLiteral("阳光幼儿园");
        if (c == u"equipip")
            return QStringLiteral("192.168.1.200");
        if (c == u"equipport")
            return QStringLiteral("5000");
        return {};
    });
    // Runs once over the finished list. A table added after this loop would hand out the kNull
    // marker instead of a null.
    for (JetTable& table : t)
        table = nullsMarked(table);
    return t;
}

// The pointer leads into the caller's list, so the table can be changed in place; it no longer
// holds once the list grows or is destroyed. An unknown name gives a null pointer.
JetTable* findJetTable(QList<JetTable>& tables, const QString& name) {
    for (JetTable& table : tables)
        if (table.name == name)
            return &table;
    return nullptr;
}

} // namespace zlv::test

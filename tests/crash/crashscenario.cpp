/*
 * Builds the fixed dumps, stores them and reads the rows back, so that the crash child and the
 * test do the same work and can compare results.
 */
#include "crashscenario.h"

#include "store/database.h"
#include "terminals/swipetable.h"

namespace crash {
namespace {

// Makes ten-byte blocks from a six-digit number and two two-digit fields. For i = 75 these are
// 100075, 75 / 60 = 01 and 75 % 60 = 15, giving "1000750115".
QByteArray dataBlocks(int first, int count) {
    QByteArray blocks;
    for (int i = first; i < first + count; ++i)
        blocks += QByteArray::number(100000 + i) + QStringLiteral("%1%2")
                                                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                                                       .toLatin1();
    return blocks;
}

} // namespace

QByteArray seedDump() {
    return ":126031508" + dataBlocks(0, 40);
}

QByteArray terminalDump() {
    return seedDump() + ":226031607" + dataBlocks(40, 80);
}

bool storeDump(zlv::Database& db, const QByteArray& dump) {
    zlv::SwipeWriter writer(db, zlv::SwipeTable::pickUp());
    zlv::DumpDecoder decoder(20);
    // take() yields no swipe for some blocks, and those are skipped. A failed add returns before
    // commit().
    for (qsizetype at = 0; at < dump.size(); at += zlv::terminal::kBlockSize)
        if (const auto swipe = decoder.take(dump.mid(at, zlv::terminal::kBlockSize)))
            if (!writer.add(*swipe))
                return false;
    return writer.commit();
}

QStringList swipeRows(zlv::Database& db) {
    QStringList rows;
    for (const QVariantList& row : db.exec(QStringLiteral("select a, b, c, d from cf")).rows) {
        QStringList values;
        for (const QVariant& value : row)
            values << value.toString();
        rows << values.join(u'|');
    }
    // The query sets no order, so sorting makes two results comparable.
    rows.sort();
    return rows;
}

} // namespace crash

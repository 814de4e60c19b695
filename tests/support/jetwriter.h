#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// A writer of small Jet 4.0 database files, for tests of the conversion of an office's old
// database: no tool on Linux writes the format. It writes user tables without indexes, their
// rows, long values in every storage form and the catalog the readers find them through.
namespace zlv::test {

enum class JetType {
    Boolean,
    Byte,
    SmallInt,
    Integer,
    AutoIncrement,
    Money,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo
};

struct JetColumn {
    QString name;
    JetType type;
    int length = 0; // characters of a Text column, bytes of a Binary one (0 = 255)
};

// Values by type: bool; integers for Byte, SmallInt, Integer and AutoIncrement (written as
// given); double for Money, Single and Double; QDateTime or QDate for DateTime; QByteArray for
// Binary and Ole; QString for Text and Memo; a null QVariant for null.
struct JetTable {
    QString name;
    QList<JetColumn> columns;
    qint64 rowCount = 0;
    std::function<QVariantList(qint64 row)> row; // values in column order, called for 0..rowCount-1
    static JetTable withRows(QString name, QList<JetColumn> columns, QList<QVariantList> rows);
};

struct JetFileOptions {
    bool compressText = true; // Jet 4 Unicode compression of text and memo values where it applies
    QString password;         // non-empty: the header carries this database password
    bool encrypted = false;   // the pages are RC4-encoded under a key the header carries
};

// Writes a new Jet 4.0 database file holding these user tables. Returns an error text, empty on
// success.
[[nodiscard]] QString writeJetFile(const QString& path, const QList<JetTable>& tables,
                                   const JetFileOptions& options = {});

} // namespace zlv::test

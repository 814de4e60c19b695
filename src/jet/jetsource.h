#pragma once

#include "store/copydatabase.h"

#include <QStringList>
#include <memory>

namespace zlv {

// An office's older database file (Jet 4.0, as the earlier Windows program kept it) read as
// the source of a copy, through mdbtools' library. The file is opened read-only and never
// changed. Its tables and columns are matched to the program's by name, ignoring letter case.
class JetSource final : public CopySource {
public:
    JetSource();
    ~JetSource() override;
    JetSource(const JetSource&) = delete;
    JetSource& operator=(const JetSource&) = delete;

    // False with the reason, in Chinese, in error(): not such a file, encrypted or protected by
    // a password, cut short, damaged, or holding none of the program's tables.
    [[nodiscard]] bool open(const QString& path);
    QString error() const { return m_error; }

    // What the file and the program's tables do not share, as "table" or "table.column".
    QStringList unknownTables() const;  // the file's own tables: not copied
    QStringList unknownColumns() const; // the file's own columns of known tables: not copied
    QStringList missingTables() const;  // the program's tables the file lacks: left empty
    QStringList missingColumns() const; // the program's columns the file lacks: left null

    qint64 rowCount(const TableDef& table, QString* error) override;
    QString readRows(const TableDef& table, const RowSink& row) override;

private:
    struct File;
    std::unique_ptr<File> m_file;
    QString m_error;
};

} // namespace zlv

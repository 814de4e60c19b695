#pragma once

#include "database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace zlv {

// One row of a dataset: its identity (the row id of the table it writes to, or its position
// when its rows have no single source row) and its stored values.
struct DatasetRow {
    qint64 id = -1;
    QVariantList values;
    bool partial = false; // values of columns read later are still missing (empty)
};

// The rows of a statement read a page at a time when they are asked for, the way viewers of
// large tables keep a row cache: only a few pages stay in memory, the row count is counted by
// the engine the first time it is wanted, and a read that goes on where the previous page ended
// continues the same statement, so reading every row in order runs the statement once.
// Pages show the rows as they are when the page is read.
class RowWindow final : public OpenReader {
public:
    // A first column named identityColumn holds the rows' identities; the values are the columns
    // after it. Without it a row's identity is its position.
    RowWindow(Database& db, QString statement, QVariantList values, QString identityColumn);
    ~RowWindow();
    RowWindow(const RowWindow&) = delete;
    RowWindow& operator=(const RowWindow&) = delete;

    // Runs the statement for its first page; false with lastError() when it fails.
    [[nodiscard]] bool start();
    QStringList columns() const { return m_columns; }
    bool hasIdentity() const { return m_identityColumn; }
    QString statement() const { return m_source; }
    QVariantList parameters() const { return m_values; }
    QString lastError() const { return m_lastError; }

    [[nodiscard]] bool hasRow(int position);
    // The row at the position; an empty row (identity -1) past the end.
    [[nodiscard]] DatasetRow row(int position);
    [[nodiscard]] int count();
    std::optional<int> knownCount() const { return m_count; }
    // The same rows in another order: their count is known already.
    void takeCount(const RowWindow& other) { m_count = other.m_count; }
    // The position of the row with the identity, or -1.
    [[nodiscard]] int find(qint64 id);
    // Every row in order, through a statement of its own, until the visitor returns false.
    void forEach(const std::function<bool(int position, const DatasetRow&)>& visit);

    void finishReading() override;

private:
    using Page = QList<DatasetRow>;
    const Page* page(int index);
    bool readPage(int index, Page* rows);
    bool openCursor(int from);
    DatasetRow rowOf(const QSqlQuery& query, int position) const;
    std::unique_ptr<QSqlQuery> run(const QString& sql, const QVariantList& extra) const;

    Database& m_db;
    QString m_source;
    QString m_statement; // translated
    bool m_keepsCursor;  // the file reads on where a page ended; a server reads page by page

    QVariantList m_values;
    QString m_identityName;
    bool m_identityColumn = false;
    QStringList m_columns;
    QList<int> m_sources; // the query's column of each value
    QString m_lastError;
    std::optional<int> m_count;
    QHash<int, Page> m_pages;
    QList<int> m_recent; // page indexes, most recently used last
    std::unique_ptr<QSqlQuery> m_cursor;
    int m_cursorPosition = 0; // the row the open cursor reads next
};

} // namespace zlv

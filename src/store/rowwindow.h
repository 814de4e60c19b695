#pragma once

#include "database.h"
#include "rowsource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace zlv {

class IdentityListReader;

// The rows of a statement read a page at a time when they are asked for, the way viewers of
// large tables keep a row cache: only a few pages stay in memory.
//
// A statement whose rows have identities holds still: behind the first page, the identities of
// every row are read in the statement's order, once, in one statement on a connection of its own
// (one consistent view of which rows there are and where each stands); from then on a page is
// read by the identities at its places, so a jump anywhere costs one page and rows other seats
// add or remove meanwhile neither repeat nor go missing between pages. A jump, a search by
// identity and a walk over every row wait for that read; the page after one kept does not. A
// page shows its rows' values as they are when it is read; a row removed since keeps its place
// with empty values (a store through it finds it gone). When the read finds other rows than the
// pages already shown (another seat stored in between), the listing goes on by position.
//
// By position, the row count is counted by the engine the first time it is wanted, and on the
// file a read that goes on where the previous page ended continues the same statement.
//
// A read that fails after the start (a page, the count, the identities) is an error: the window
// reads nothing more, so rows it does not keep read empty and failed() stays true, with the
// engine's message in lastError(), until the statement is run again in a new window.
class RowWindow final : public OpenReader, public RowSource {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    // A first column named identityColumn holds the rows' identities; the values are the columns
    // after it. Without it a row's identity is its position. onFailure hears of the first failed
    // read after the start (a failed start is start()'s result).
    RowWindow(Database& db, QString statement, QVariantList values, QString identityColumn,
              FailureHandler onFailure = {});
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
    bool failed() const { return m_failed; }

    bool hasRow(int position) override;
    // The row at the position; an empty row (identity -1) past the end or after a failure.
    DatasetRow row(int position) override;
    // After a failure without a count: the rows up to the end of the last page kept.
    int count() override;
    std::optional<int> knownCount() const { return m_count; }
    // The same rows in another order: their count is known already.
    void takeCount(const RowWindow& other) { m_count = other.m_count; }
    QVariant value(int position, int column) override { return row(position).values.value(column); }
    // The position of the row with the identity, or -1.
    int find(qint64 id) override;
    // No index: it would hold every row's value.
    int findKey(int column, const QString& key) override;
    // Every row in order, through a statement of its own, until the visitor returns false; false
    // when the rows could not be read.
    bool forEach(const Visitor& visit) override;
    void readColumn(int) override {}
    // Rows that cannot be read read empty and nothing more is read.
    QString readFailure() const override { return m_failed ? m_lastError : QString(); }
    RowSnapshot* snapshot() override { return nullptr; }

    void finishReading() override;

private:
    using Page = QList<DatasetRow>;
    const Page* page(int index);
    bool readPage(int index, Page* rows);
    bool readPageByPosition(int index, Page* rows);
    bool readPageByIdentity(int index, Page* rows);
    // Takes the identities read behind the first page once they are there (waiting for them when
    // asked to) if they agree with the pages kept.
    void takeIdentities(bool wait);
    // The identities alone, in the statement's order: the engine leaves the other columns unread.
    QString identitiesStatement() const;
    bool openCursor(int from);
    std::optional<int> countRows();
    int keptRows() const;
    QString failureText(const QSqlQuery& query) const;
    bool fail(const QString& message);
    DatasetRow rowOf(const QSqlQuery& query, int position) const;
    std::unique_ptr<QSqlQuery> run(const QString& sql, const QVariantList& extra) const;

    Database& m_db;
    QString m_source;
    QString m_statement; // translated
    bool m_keepsCursor;  // the file reads on where a page ended; a server reads page by page
    QString m_unordered; // translated, without its closing order: the rows of a page by identity

    QVariantList m_values;
    QString m_identityName;
    bool m_identityColumn = false;
    QStringList m_columns;
    QList<int> m_sources; // the query's column of each value
    QString m_lastError;
    FailureHandler m_onFailure;
    bool m_started = false;
    bool m_failed = false;
    std::optional<int> m_count;
    std::unique_ptr<IdentityListReader> m_identities; // while they are being read
    QList<qint64> m_ids;                              // every row's identity in order, once read
    bool m_byIdentity = false;
    QHash<int, Page> m_pages;
    QList<int> m_recent; // page indexes, most recently used last
    std::unique_ptr<QSqlQuery> m_cursor;
    int m_cursorPosition = 0; // the row the open cursor reads next
};

} // namespace zlv

#include "rowwindow.h"

#include "identitylistreader.h"
#include "sqldialect.h"
#include "storedvalue.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace zlv {
namespace {

// A screenful of a grid several times over; a few pages around the rows in view stay.
constexpr int kPageRows = 256;
constexpr int kKeptPages = 8;

// The statement without its closing order: counting needs no sorting.
QString withoutClosingOrder(const QString& statement) {
    static const QRegularExpression order(QStringLiteral("\\s+order\\s+by\\s+[^()']*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(statement).remove(order);
}

// The statement from a row on (its one value): on the file it runs on for as many rows as are
// read; a server's statement is read a page at a time (its second value, the page's rows).
QString fromRowOn(const QString& statement, const SqlDialect& dialect) {
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString rows = dialect.rowsFromOffset();
    if (limit.match(statement).hasMatch())
        return QStringLiteral("select * from (%1) as listed").arg(statement) + rows;
    return statement + rows;
}

} // namespace

RowWindow::RowWindow(Database& db, QString statement, QVariantList values, QString identityColumn,
                     FailureHandler onFailure)
    : m_db(db)
    , m_source(std::move(statement))
    , m_statement(db.translate(m_source))
    , m_keepsCursor(!db.dialect().pagesRows())
    , m_unordered(withoutClosingOrder(m_statement))
    , m_values(std::move(values))
    , m_identityName(std::move(identityColumn))
    , m_onFailure(std::move(onFailure)) {
    m_db.addOpenReader(this);
}

RowWindow::~RowWindow() {
    m_db.removeOpenReader(this);
}

void RowWindow::finishReading() {
    m_cursor.reset();
}

std::unique_ptr<QSqlQuery> RowWindow::run(const QString& sql, const QVariantList& extra) const {
    // a connection that cannot be opened again fails the statement, which says so
    std::ignore = m_db.ensureConnected();
    auto query = std::make_unique<QSqlQuery>(m_db.handle());
    query->setForwardOnly(true);
    std::ignore = m_db.awaitAnswer([&] {
        if (!query->prepare(sql))
            return false;
        for (const QVariant& v : m_values)
            query->addBindValue(toStoredValue(v));
        for (const QVariant& v : extra)
            query->addBindValue(v);
        return query->exec();
    });
    return query;
}

bool RowWindow::start() {
    if (!openCursor(0))
        return false;
    const QSqlRecord record = m_cursor->record();
    m_identityColumn = record.count() > 0 && record.fieldName(0) == m_identityName;
    // a server's tables show their row identity column in "*"; it is the identity, not a value
    for (int i = m_identityColumn ? 1 : 0; i < record.count(); ++i) {
        if (m_db.dialect().isRowIdentityColumn(record.fieldName(i)))
            continue;
        m_sources << i;
        m_columns << record.fieldName(i);
    }
    m_started = page(0) != nullptr;
    // rows beyond the first page: their places are found behind the first screen
    if (m_started && m_identityColumn && !m_count)
        m_identities =
            std::make_unique<IdentityListReader>(m_db.target(), identitiesStatement(), m_values);
    return m_started;
}

QString RowWindow::identitiesStatement() const {
    return QStringLiteral("select \"%1\" from (%2) as listed").arg(m_identityName, m_statement);
}

void RowWindow::takeIdentities(bool wait) {
    if (!m_identities || (!wait && !m_identities->isFinished()))
        return;
    std::optional<QList<qint64>> ids = m_identities->take(true);
    m_identities.reset();
    // rows another seat added or removed between the first page and the read: the rows shown
    // so far stand by position, and so do the rest
    if (!ids || (m_count && *m_count != ids->size()))
        return;
    for (auto p = m_pages.cbegin(); p != m_pages.cend(); ++p)
        for (int i = 0; i < p->size(); ++i)
            if (p->at(i).id != ids->value(p.key() * kPageRows + i, -1))
                return;
    m_ids = std::move(*ids);
    m_count = int(m_ids.size());
    m_byIdentity = true;
    m_cursor.reset();
}

QString RowWindow::failureText(const QSqlQuery& query) const {
    return m_db.failureText(query.lastError(), QStringLiteral("读取数据"));
}

bool RowWindow::fail(const QString& message) {
    m_cursor.reset();
    m_lastError = message;
    const bool first = !m_failed;
    m_failed = true;
    if (first && m_started && m_onFailure)
        m_onFailure(message);
    return false;
}

bool RowWindow::openCursor(int from) {
    m_cursor = run(fromRowOn(m_statement, m_db.dialect()),
                   m_keepsCursor ? QVariantList{from} : QVariantList{from, kPageRows});
    m_cursorPosition = from;
    return m_cursor->isActive() || fail(failureText(*m_cursor));
}

DatasetRow RowWindow::rowOf(const QSqlQuery& query, int position) const {
    DatasetRow row;
    row.id = m_identityColumn ? query.value(0).toLongLong() : position;
    row.values.reserve(m_sources.size());
    for (int source : m_sources)
        row.values << columnValue(query, source);
    return row;
}

bool RowWindow::readPage(int index, Page* rows) {
    return m_byIdentity ? readPageByIdentity(index, rows) : readPageByPosition(index, rows);
}

bool RowWindow::readPageByIdentity(int index, Page* rows) {
    const int from = index * kPageRows;
    const int to = std::min(from + kPageRows, int(m_ids.size()));
    if (from >= to)
        return true;
    const QVariantList ids(m_ids.cbegin() + from, m_ids.cbegin() + to);
    const std::unique_ptr<QSqlQuery> query =
        run(QStringLiteral("select * from (%1) as listed where \"%2\" in (%3)")
                .arg(m_unordered, m_identityName,
                     QStringList(ids.size(), QStringLiteral("?")).join(u',')),
            ids);
    QHash<qint64, QList<DatasetRow>> found;
    while (query->isActive() && query->next()) {
        DatasetRow row = rowOf(*query, -1);
        found[row.id] << std::move(row);
    }
    if (!query->isActive() || query->lastError().isValid())
        return fail(failureText(*query));
    rows->reserve(to - from);
    for (int position = from; position < to; ++position) {
        const qint64 id = m_ids[position];
        const QList<DatasetRow> matches = found.value(id);
        if (matches.isEmpty()) {
            // removed since the identities were read: the row keeps its place, empty
            rows->append(DatasetRow{id, QVariantList(m_columns.size()), false});
        } else if (matches.size() == 1) {
            rows->append(matches.first());
        } else {
            // a join that shows one source row several times: the n-th place takes the n-th
            const auto occurrence = std::count(m_ids.cbegin(), m_ids.cbegin() + position, id);
            rows->append(matches.value(int(occurrence % matches.size())));
        }
    }
    return true;
}

bool RowWindow::readPageByPosition(int index, Page* rows) {
    const int from = index * kPageRows;
    if ((!m_cursor || m_cursorPosition != from) && !openCursor(from))
        return false;
    while (rows->size() < kPageRows && m_cursor->next())
        *rows << rowOf(*m_cursor, m_cursorPosition++);
    if (rows->size() < kPageRows) {
        if (m_cursor->lastError().isValid())
            return fail(failureText(*m_cursor));
        m_count = from + int(rows->size());
        m_cursor.reset();
    }
    // another statement on a server connection would end this one's rows unread
    if (!m_keepsCursor)
        m_cursor.reset();
    return true;
}

const RowWindow::Page* RowWindow::page(int index) {
    if (auto found = m_pages.constFind(index); found != m_pages.cend()) {
        // every cell of a row asks for its page: the page in use stays where it is
        if (m_recent.constLast() != index) {
            m_recent.removeOne(index);
            m_recent << index;
        }
        return &*found;
    }
    // the page after one kept is read on at once; a jump waits for every row's place
    takeIdentities(!m_pages.contains(index - 1));
    Page rows;
    if (m_failed || !readPage(index, &rows))
        return nullptr;
    while (m_pages.size() >= kKeptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent << index;
    return &*m_pages.insert(index, std::move(rows));
}

bool RowWindow::hasRow(int position) {
    if (position < 0)
        return false;
    if (m_count)
        return position < *m_count;
    const Page* rows = page(position / kPageRows);
    return rows && position % kPageRows < rows->size();
}

DatasetRow RowWindow::row(int position) {
    if (position < 0 || (m_count && position >= *m_count))
        return {};
    const Page* rows = page(position / kPageRows);
    return rows ? rows->value(position % kPageRows) : DatasetRow{};
}

int RowWindow::count() {
    takeIdentities(false);
    if (!m_count && !m_failed)
        m_count = countRows();
    return m_count.value_or(keptRows());
}

std::optional<int> RowWindow::countRows() {
    const std::unique_ptr<QSqlQuery> query = run(
        QStringLiteral("select count(*) from (%1) as listed").arg(withoutClosingOrder(m_statement)),
        {});
    if (query->isActive() && query->next())
        return query->value(0).toInt();
    // a statement the engine cannot count whole is counted by reading it
    int rows = 0;
    if (!forEach([&rows](int, const DatasetRow&) { return ++rows, true; }))
        return std::nullopt;
    return rows;
}

int RowWindow::keptRows() const {
    int end = 0;
    for (auto p = m_pages.cbegin(); p != m_pages.cend(); ++p)
        end = std::max(end, p.key() * kPageRows + int(p->size()));
    return end;
}

int RowWindow::find(qint64 id) {
    if (!m_identityColumn)
        return id >= 0 && hasRow(int(id)) ? int(id) : -1;
    takeIdentities(true);
    if (m_byIdentity)
        return int(m_ids.indexOf(id));
    for (auto p = m_pages.cbegin(); p != m_pages.cend(); ++p)
        for (int i = 0; i < p->size(); ++i)
            if (p->at(i).id == id)
                return p.key() * kPageRows + i;
    if (m_failed)
        return -1;
    // the identities alone, in order: the engine leaves the other columns unread
    const std::unique_ptr<QSqlQuery> ids = run(identitiesStatement(), {});
    for (int position = 0; ids->isActive() && ids->next(); ++position)
        if (ids->value(0).toLongLong() == id)
            return position;
    if (ids->lastError().isValid())
        fail(failureText(*ids));
    return -1;
}

int RowWindow::findKey(int column, const QString& key) {
    int found = -1;
    // rows that cannot be read match nothing; readFailure() says why
    std::ignore = forEach([&](int position, const DatasetRow& row) {
        if (keyText(row.values.value(column)) == key)
            found = position;
        return found < 0;
    });
    return found;
}

bool RowWindow::forEach(const Visitor& visit) {
    if (m_failed)
        return false;
    takeIdentities(true);
    if (m_keepsCursor && !m_byIdentity) {
        const std::unique_ptr<QSqlQuery> query = run(m_statement, {});
        for (int position = 0; query->isActive() && query->next(); ++position)
            if (!visit(position, rowOf(*query, position)))
                return true;
        return !query->lastError().isValid() || fail(failureText(*query));
    }
    // a page at a time (the rows the identities hold, when there are identities), so that what
    // the visitor runs cannot cut the rows short
    for (int index = 0;; ++index) {
        Page rows;
        if (!readPage(index, &rows))
            return false;
        for (int i = 0; i < rows.size(); ++i)
            if (!visit(index * kPageRows + i, rows[i]))
                return true;
        if (rows.size() < kPageRows)
            return true;
    }
}

} // namespace zlv

#pragma once

#include "field.h"
#include "rowwindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;

namespace zlv {

class Database;

// A client-side snapshot of a statement's or a table's rows, with a cursor and the
// browse/edit/insert states that windows and rules work with.
//
// A dataset set to fetch its rows as needed (long listings) reads them a page at a time when
// they are asked for and keeps only a few pages; it behaves the same otherwise: its row count,
// cursor, bookmarks, client-side order and reading every row in order all hold. Its pages show
// the rows as they are when read, and the first change of a row through it reads every row.
//
// A query dataset holds a statement; a table dataset holds a table, optionally linked to a
// master dataset whose current row selects its rows. Stored changes go to the database at once
// and show in this dataset at once; other datasets see them after they are reopened.
// A row is written back by its row identity; a dataset over a join writes to its first table.
// The order of field values wherever rows are sorted by one: empty first, texts in the office's
// text order (pinyin, as the engines' statements order them), numbers and dates by value,
// anything else by its text in the same order. Negative, zero or positive.
[[nodiscard]] int compareFieldValues(const QVariant& a, const QVariant& b);

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // A hook returns false to abandon the operation silently.
    using Hook = std::function<bool(Dataset&)>;
    using Notify = std::function<void(Dataset&)>;
    // Fills the calculated fields of one row.
    using CalcHook = std::function<void(const Dataset&, int row, QVariantHash& calc)>;
    using Bookmark = qint64;

    Dataset(Database& db, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return m_db; }
    QString name() const { return objectName(); }
    QString dataSourceName() const { return m_dataSourceName; }
    void setDataSourceName(const QString& name) { m_dataSourceName = name; }

    // Query datasets.
    void setStatement(const QString& statement);
    QString statement() const { return m_statement; }
    void setParameters(const QVariantList& values) { m_parameters = values; }
    QVariantList parameters() const { return m_parameters; }
    // Runs the statement without reading rows (one-off statements through a query dataset).
    [[nodiscard]] bool execSql();

    // Table datasets.
    void setTable(const QString& table) { m_table = table; }
    QString table() const { return m_table; }
    bool isTableDataset() const { return !m_table.isEmpty(); }
    void setMaster(Dataset* master, const QString& masterField, const QString& keyField);
    Dataset* master() const { return m_master; }
    // Rows whose column equals the value, while filtering is on (table datasets).
    void setFilter(const QString& column, const QVariant& value);
    void setFiltered(bool on) { m_filtered = on; }
    bool isFiltered() const { return m_filtered; }

    // Whole-table statements ("select * from <table>", with a simple where or order by): opening
    // reads only these columns for every row, and a row's other values the first time one of
    // them is asked for (with the rows after it). Searching, sorting or editing by a column left
    // out reads it for every row first. Set before opening; empty (the default) reads them all.
    void setColumnsReadAtOpening(const QStringList& columns) { m_readAtOpening = columns; }

    // Rows read as they are needed rather than all at opening; set before opening.
    void setFetchedAsNeeded(bool on) { m_fetchedAsNeeded = on; }
    bool isFetchedAsNeeded() const { return m_fetchedAsNeeded; }

    // Field set-up, before opening.
    void setDeclaredFields(const FieldDefs& fields) { m_declared = fields; }
    void addLookupField(const FieldDef& field, const QString& keyField, Dataset* lookup,
                        const QString& lookupKeyField, const QString& resultField);
    void addCalculatedField(const FieldDef& field);

    // Hooks, each set once: a second rule on the same hook would silently replace the first.
    void setBeforeInsert(Hook hook) {
        Q_ASSERT_X(!m_beforeInsert, "Dataset::setBeforeInsert", "the hook is already set");
        m_beforeInsert = std::move(hook);
    }
    void setBeforePost(Hook hook) {
        Q_ASSERT_X(!m_beforePost, "Dataset::setBeforePost", "the hook is already set");
        m_beforePost = std::move(hook);
    }
    void setBeforeDelete(Hook hook) {
        Q_ASSERT_X(!m_beforeDelete, "Dataset::setBeforeDelete", "the hook is already set");
        m_beforeDelete = std::move(hook);
    }
    void setAfterScroll(Notify hook) {
        Q_ASSERT_X(!m_afterScroll, "Dataset::setAfterScroll", "the hook is already set");
        m_afterScroll = std::move(hook);
    }
    void setCalcFields(CalcHook hook) {
        Q_ASSERT_X(!m_calcFields, "Dataset::setCalcFields", "the hook is already set");
        m_calcFields = std::move(hook);
    }

    // Opening and closing. Opening fails (lastError() says why) when the statement fails or a
    // declared field is missing from the result.
    [[nodiscard]] bool open();
    void close();
    // Every path that reopens a dataset first leaves the record being typed as a move does
    // (leaveRecord): when the rules or the database refuse, the dataset stays as it was, with
    // the input, and the call returns false. Closing a dataset that holds typed changes is a
    // programming error (a debug build stops): leave or cancel the record first.
    // Reopens, keeping the current row where it still exists.
    [[nodiscard]] bool refresh();
    // Replaces the statement and its values and opens the dataset again, keeping the current
    // row where it is still among the new rows.
    [[nodiscard]] bool reopen(const QString& statement, const QVariantList& parameters = {});
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // In edit or insert state with at least one value typed since: leaving it stores something.
    bool isModified() const { return isEditing() && m_modified.contains(true); }
    bool isReadOnly() const { return m_baseTable.isEmpty(); }
    QString lastError() const { return m_lastError; }
    // For a hook that stops its operation because the database failed (a rule's own read or
    // lock): keeps the engine's message as lastError() and returns false, so that the window
    // shows it as it shows the dataset's own failures. A hook's plain false is a rule's refusal,
    // which has said why itself.
    bool failFromHook(const QString& engineMessage) {
        m_lastError = engineMessage.isEmpty() ? QStringLiteral("数据库操作失败") : engineMessage;
        return false;
    }
    // Rows fetched as needed that could not be read (a page, the count): the engine's message,
    // which lastError() also held when it happened; empty while every read succeeded. Rows not
    // read show empty and nothing more is read until the dataset is opened again.
    QString readFailure() const;

    // Fields: the result's columns, then lookup fields, then calculated fields.
    const FieldDefs& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    FieldDef field(const QString& name) const;

    // Cursor.
    int recordCount() const;
    bool isEmpty() const { return !hasRow(0); }
    int recNo() const { return m_current; } // -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool first();
    bool prior();
    bool next();
    bool last();
    bool moveTo(int row);
    bool locate(const QString& field, const QVariant& value,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);

    // Values. Dates read as QDateTime, booleans as bool, blobs as QByteArray, empty as null.
    QVariant value(const QString& field) const;
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString& field) const;
    QString text(const QString& field) const; // display form of the current row's value
    QString displayText(int row, int field) const;
    // Only in edit or insert state; text longer than the declared length is refused.
    bool setValue(const QString& field, const QVariant& value);
    bool setValueAt(int field, const QVariant& value);

    // States.
    [[nodiscard]] bool edit();
    [[nodiscard]] bool insert();
    [[nodiscard]] bool append();
    [[nodiscard]] bool post();
    void cancel();
    [[nodiscard]] bool deleteRecord();
    // What post() or deleteRecord() found of another seat's work on the same row.
    enum class Conflict {
        None,
        // The row is gone: a store keeps the input as a new record (insert state), which the
        // next post() stores through the rules; a delete has nothing left to do.
        RowDeleted,
        // The changed columns no longer hold what this seat read: nothing was written; the
        // seat either takes the stored row (reloadRecord) or stores its own (postOverwriting).
        RowChanged,
    };
    Conflict conflict() const { return m_conflict; }
    // Stores the record as typed over whatever another seat stored in the row meanwhile.
    [[nodiscard]] bool postOverwriting();
    // Drops the input and shows the row as it is stored now.
    [[nodiscard]] bool reloadRecord();
    // Leaves edit or insert state as a move does: details whose master this is first, then a
    // changed record is stored (its rules run) and an untouched one is let go without storing.
    // False when a rule refused or the store failed; the record then stays as it was typed.
    [[nodiscard]] bool leaveRecord();

    // Client-side order of the rows, kept until the next open.
    void sortBy(int field, Qt::SortOrder order);

    // Row index whose field holds the value's text form (first match), or -1. Used by lookups.
    int findRow(int field, const QVariant& value) const;

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void valuesChanged(); // lookup values of every row may differ
    void currentChanged(int row);
    void stateChanged(zlv::Dataset::State state);

private:
    using Row = DatasetRow;
    struct Lookup {
        QString keyFieldName;
        int keyField = -1;
        QPointer<Dataset> dataset;
        QString lookupKeyField;
        QString resultField;
    };

    bool readSnapshot();
    bool readRows(const QString& sql, const QVariantList& values);
    bool startWindow(const QString& sql, const QVariantList& values);
    // Closes and opens again, back on the current row where it is still there (or, with
    // nearbyWhenGone, on the row at its place).
    bool reload(bool nearbyWhenGone);
    std::unique_ptr<RowWindow> newWindow(const QString& sql, const QVariantList& values);
    int firstRow(const std::function<bool(int row, const Row&)>& matches) const;
    bool hasRow(int row) const;
    Row rowAt(int row) const;
    // A data field's stored value; a value opening left out is read first.
    QVariant storedValue(int row, int field) const;
    bool isLaterField(int field) const;
    void readLaterValues(int row) const;
    void readAllLaterValues() const;
    bool fillLaterValues(const QList<int>& rows, bool wholeTable) const;
    // Rows are about to change: a fetched-as-needed dataset reads them all first.
    bool holdAllRows();
    bool sortWindow(int field, Qt::SortOrder order);
    bool buildFields(const QStringList& columns, const QString& sql);
    bool insertAt(int row);
    // Inside a caller's transaction (`joinsTransaction`) a new row may wait to be written.
    bool writeRow(bool joinsTransaction);
    // An update matched no row: tells a deleted row from one changed by another seat.
    bool rowNotFound(Bookmark id);
    void removeCurrentRow();
    void setState(State state);
    void setCurrent(int row);
    void followMaster();
    void invalidateIndex() const;
    QVariant masterKeyValue() const;
    void clearFailure();
    bool fail(const QString& message);

    Database& m_db;
    QString m_dataSourceName;
    QString m_statement;
    QVariantList m_parameters;
    QString m_table;
    QPointer<Dataset> m_master;
    QList<QPointer<Dataset>> m_details; // datasets whose master this is
    QString m_masterField;
    QString m_keyField;
    QString m_filterColumn;
    QVariant m_filterValue;
    bool m_filtered = false;

    FieldDefs m_declared;
    QList<QPair<FieldDef, Lookup>> m_lookupDefs;
    FieldDefs m_calcDefs;

    Hook m_beforeInsert;
    Hook m_beforePost;
    Hook m_beforeDelete;
    Notify m_afterScroll;
    CalcHook m_calcFields;

    FieldDefs m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index
    int m_dataFieldCount = 0;
    QHash<int, Lookup> m_lookups; // field index -> lookup
    QList<bool> m_writable;       // data fields that are columns of the table rows go to
    QString m_baseTable;          // empty: read-only
    // rows gain the values opening left out when these are first read
    mutable QList<Row> m_rows;
    Row m_backup; // the row as it was before editing
    QList<bool> m_modified;
    int m_current = -1;
    int m_insertedFrom = -1; // the current row before an insert started
    bool m_cancellingInsert = false;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QString m_lastError;
    mutable QHash<int, QHash<QString, int>> m_index; // field -> text -> first row
    std::unique_ptr<QSqlQuery> m_insertQuery;
    QString m_insertSql;
    int m_insertConnection = -1; // the connection m_insertQuery was prepared on
    Conflict m_conflict = Conflict::None;
    bool m_overwriting = false;

    bool m_fetchedAsNeeded = false;
    std::unique_ptr<RowWindow> m_window; // instead of m_rows while fetching as needed
    QStringList m_deferredColumns;       // blob columns read when a row's value is asked for
    QStringList m_readAtOpening;
    QStringList m_laterColumns;         // columns opening left out, read with their rows
    QStringList m_tableColumns;         // the table's columns, when some are left out
    mutable QList<int> m_laterFields;   // their fields while some rows still lack them
    mutable QList<bool> m_isLaterField; // by field
};

// The one display form of values used by grids, reports and exports: a date as yyyy-MM-dd,
// followed by the time when it has one; numbers without grouping.
QString displayValue(const QVariant& value);

} // namespace zlv

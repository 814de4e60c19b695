#pragma once

#include "database.h"
#include "datasetdeclaration.h"
#include "field.h"
#include "rowsource.h"
#include "rowwriter.h"
#include "storedvalue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

namespace zlv {

class Database;
class RowSnapshot;
class RowWindow;
struct ColumnsAtOpening;

// A client-side snapshot of a statement's or a table's rows, with a cursor and the
// browse/edit/insert states that windows and rules work with.
//
// A dataset set to fetch its rows as needed (long listings) reads them a page at a time when
// they are asked for and keeps only a few pages; it behaves the same otherwise: its row count,
// cursor, bookmarks, client-side order and reading every row in order all hold. Its pages show
// the rows as they are when read, and the first change of a row through it reads every row.
//
// A query dataset holds a statement; a table dataset holds a table, optionally linked to a
// master dataset whose current row selects its rows. What it is and may do is declared
// (datasetdeclaration.h), never read from its statement: its base table, whether it stores, how
// it reads its rows, its fields. Stored changes go to the database at once and show in this
// dataset at once; other datasets see them after they are reopened. A row is written back to
// the base table by its row identity.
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

    // What the dataset is and may do, before opening; reopening with another statement keeps
    // it. Without a declaration a dataset's rows are rows of no table: it reads every row at
    // opening, types its columns by its declared fields only and stores nothing.
    void declare(const DatasetDeclaration& declaration);
    // The table whose rows the rows are, and how the statement names it when not by its name.
    void setBaseTable(const QString& table, const QString& alias = {});
    // The other tables whose columns a statement over a join shows: their types.
    void setJoinedTables(const QStringList& tables) { m_joinedTables = tables; }
    // Stores to the base table (a table dataset's is its table).
    void setWritable(bool on) { m_writableDeclared = on; }
    // Searching, sorting or editing by a column left out at opening reads it for every row.
    void setFetchMode(FetchMode mode, const QStringList& columnsReadAtOpening = {});
    FetchMode fetchMode() const { return m_fetch; }
    bool isFetchedAsNeeded() const { return m_fetch == FetchMode::AsNeeded; }

    // Field set-up, before opening.
    void setDeclaredFields(const FieldDefs& fields) { m_declared = fields; }
    void addLookupField(const FieldDef& field, const QString& keyField, Dataset* lookup,
                        const QString& lookupKeyField, const QString& resultField);
    void addCalculatedField(const FieldDef& field);

    // Hooks, each set once: a second rule on the same hook would silently replace the first.
    void setBeforeInsert(Hook hook) { setOnce(m_beforeInsert, std::move(hook)); }
    void setBeforePost(Hook hook) { setOnce(m_beforePost, std::move(hook)); }
    void setBeforeDelete(Hook hook) { setOnce(m_beforeDelete, std::move(hook)); }
    void setAfterScroll(Notify hook) { setOnce(m_afterScroll, std::move(hook)); }
    void setCalcFields(CalcHook hook) { setOnce(m_calcFields, std::move(hook)); }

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
    bool isReadOnly() const { return m_baseTable.isEmpty() || !m_writableDeclared; }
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
    template <typename HookType> static void setOnce(HookType& slot, HookType hook) {
        Q_ASSERT_X(!slot, "Dataset", "a hook is set twice");
        slot = std::move(hook);
    }
    struct Lookup {
        QString keyFieldName;
        int keyField = -1;
        QPointer<Dataset> dataset;
        QString lookupKeyField;
        QString resultField;
    };

    bool readSnapshot();
    bool readRows(const QString& sql, const QVariantList& values, const ColumnsAtOpening& plan);
    bool startWindow(const QString& sql, const QVariantList& values);
    // Closes and opens again, back on the current row where it is still there (or, with
    // nearbyWhenGone, on the row at its place).
    bool reload(bool nearbyWhenGone);
    std::unique_ptr<RowWindow> newWindow(const QString& sql, const QVariantList& values);
    int firstRow(const std::function<bool(int row, const Row&)>& matches) const;
    bool hasRow(int row) const { return m_source->hasRow(row); }
    Row rowAt(int row) const { return m_source->row(row); }
    // A data field's stored value; a value opening left out is read first.
    QVariant storedValue(int row, int field) const { return m_source->value(row, field); }
    // The rows held in memory while editing: a fetched-as-needed dataset reads them all first.
    RowSnapshot& heldRows() const { return *m_source->snapshot(); }
    bool holdAllRows();
    void emptyRows();
    bool sortWindow(int field, Qt::SortOrder order);
    bool buildFields(const QStringList& columns);
    bool insertAt(int row);
    // Inside a caller's transaction (`joinsTransaction`) a new row may wait to be written.
    bool writeRow(bool joinsTransaction);
    // An update matched no row: tells a deleted row from one changed by another seat.
    bool rowNotFound(Bookmark id);
    void removeCurrentRow();
    void setState(State state);
    void setCurrent(int row);
    void followMaster();
    QVariant masterKeyValue() const;
    void clearFailure();
    bool fail(const QString& message);

    Database& m_db;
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
    QString m_baseTable;          // as opened; empty: read-only
    std::unique_ptr<RowSource> m_source;
    RowWriter m_writer;
    Row m_backup; // the row as it was before editing
    QList<bool> m_modified;
    int m_current = -1;
    int m_insertedFrom = -1; // the current row before an insert started
    bool m_cancellingInsert = false;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QString m_lastError;
    Conflict m_conflict = Conflict::None;
    bool m_overwriting = false;

    QString m_declaredBase;
    QString m_baseAlias;
    QStringList m_joinedTables;
    bool m_writableDeclared = false;
    FetchMode m_fetch = FetchMode::AllAtOpening;
    QStringList m_readAtOpening;
};

} // namespace zlv

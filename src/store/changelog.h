#pragma once

#include "field.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace zlv {

class Database;

// What an entry of the change log says was done.
enum class ChangeAction {
    Added,       // 增加
    Changed,     // 修改
    Deleted,     // 删除
    Read,        // 读取: swipes read from a terminal
    Erased,      // 清除: a terminal's swipes erased
    Restored,    // 恢复: the database restored from a backup
    Imported,    // 导入: an office's older database brought in
    BackedUp,    // 备份
    LoggedIn,    // 登录
    LoginRefused // 登录失败
};

// The word the log stores and shows for an action.
[[nodiscard]] QString actionName(ChangeAction action);
// Every action's word, in the order of ChangeAction.
[[nodiscard]] QStringList actionNames();

// Who the entries of a seat name: the account logged in and the computer.
struct ChangeActor {
    qint64 accountId = 0; // 0 before anybody logged in
    QString loginName;
    QString computer;
};

// One column of a record before and after a change, in the log's text form (null: empty).
struct ColumnChange {
    QString column;
    QString before;
    QString after;

    friend bool operator==(const ColumnChange&, const ColumnChange&) = default;
};

// One entry: what was done to which record (or what happened), besides who and when.
struct ChangeEntry {
    QString table;
    QString recordKey; // the record as the office knows it: a student number, a fee's child and day
    ChangeAction action = ChangeAction::Changed;
    QList<ColumnChange> changes;
    QString note; // what an event did, in words
};

// The changes as the log's column holds them, and back.
[[nodiscard]] QString changesText(const QList<ColumnChange>& changes);
[[nodiscard]] QList<ColumnChange> changesFromText(const QString& text);

// The columns whose values differ between `before` and `after` (the values of `fields`, in
// their order), where `considered` allows; null and empty text are the same.
[[nodiscard]] QList<ColumnChange> changedColumns(const QString& table, const FieldDefs& fields,
                                                 const QList<bool>& considered,
                                                 const QVariantList& before,
                                                 const QVariantList& after);

// The columns that name a record of the table to the office (empty: the row's identity).
[[nodiscard]] QStringList recordKeyColumns(const QString& table);

// Writes a database's change log: each entry in the transaction of the change it tells of, so a
// change rolled back leaves none. Entries name the seat's actor and the clock's time.
class ChangeLog {
public:
    explicit ChangeLog(Database& db);
    ~ChangeLog();
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    void setActor(ChangeActor actor) { m_actor = std::move(actor); }
    const ChangeActor& actor() const { return m_actor; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Off only where the cost of the log itself is measured: then nothing is entered.
    void setRecording(bool recording) { m_recording = recording; }

    // Writes the entry inside the caller's transaction, or in one of its own outside any.
    // Empty on success, the engine's message otherwise.
    [[nodiscard]] QString write(const ChangeEntry& entry) { return write(m_actor, entry); }
    // The same for somebody other than the seat's actor: an account whose login was refused.
    [[nodiscard]] QString write(const ChangeActor& actor, const ChangeEntry& entry);

    // On an engine that changes rows inside a "with": the change statement (a change of the
    // program's dialect) and the entry as one statement, whose rows affected are the entries
    // written, one per row changed. Nothing elsewhere, or while not recording: the caller runs
    // the change and then write().
    struct CombinedStatement {
        QString statement;
        QVariantList values;
    };
    [[nodiscard]] std::optional<CombinedStatement> changeWithEntry(const QString& change,
                                                                   const QVariantList& changeValues,
                                                                   const ChangeEntry& entry) const;

    // The record key of a row of `table` from its values (those of `fields`); key columns the
    // values lack are read from the stored row `rowId`.
    [[nodiscard]] QString recordKey(const QString& table, const FieldDefs& fields,
                                    const QVariantList& values, qint64 rowId);
    // Every column of a stored row, in the table's order, before it is deleted; empty when it
    // cannot be read.
    [[nodiscard]] QVariantList storedRow(const QString& table, qint64 rowId);
    // Lets go of the prepared statement before the connection closes.
    void releaseStatement();

private:
    QVariantList entryValues(const ChangeActor& actor, const ChangeEntry& entry) const;

    Database& m_db;
    ChangeActor m_actor{0, {}, QSysInfo::machineHostName()};
    std::function<QDateTime()> m_now;
    std::unique_ptr<QSqlQuery> m_insert; // the file's prepared insert
    int m_insertConnection = -1;
    bool m_recording = true;
};

} // namespace zlv

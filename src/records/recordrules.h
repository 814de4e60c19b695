#pragma once

#include "app/messagesaftertransaction.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace zlv {

class Dataset;
class Database;
class MessageService;

// What the record rules read from the window that edits the records, and ask of it. Pages are
// the indexes of the window's page control.
class RecordRulesWindow {
public:
    virtual ~RecordRulesWindow() = default;

    virtual int activePageIndex() const = 0;
    // Owner of the rules' message boxes.
    virtual QWidget* messageOwner() = 0;
    // Moves the input focus to the record number box.
    virtual void focusRecordNumber() = 0;
    // Opens the detail window of a detail page modally on the detail dataset's current row.
    virtual void openDetailWindowAt(int page) = 0;
};

// What the rules see while no record window is open: the first page.
class NoRecordWindow final : public RecordRulesWindow {
public:
    int activePageIndex() const override { return 0; }
    QWidget* messageOwner() override { return nullptr; }
    void focusRecordNumber() override {}
    void openDetailWindowAt(int) override {}
};

// A unique column of the records and the message shown when another record holds the value.
struct UniqueColumn {
    QString column;
    QString body;
};

// A column of the card register and how its value is taken from the record.
struct RegisterColumn {
    QString column;
    std::function<QVariant(Dataset& record)> value;
};

// A register column holding the record's trimmed field.
RegisterColumn copiedField(const QString& column, const QString& field);

// The card register kept in step with the records: one row per record, found by the record's
// number as stored, with a four-digit slot given once.
struct CardRegisterSetup {
    QString table;
    QString keyColumn;  // the register's copy of the record number
    QString slotColumn; // four-digit slot, from 1
    Dataset* dataset = nullptr;
    QList<RegisterColumn> created; // written with the slot when the record is first stored
    QList<RegisterColumn> updated; // written again at every later store
};

// What differs between the student and staff rules.
struct RecordRulesSetup {
    QString table;
    QString numberColumn;
    QStringList required;
    QList<UniqueColumn> uniqueOnCreate; // tested in this order for a new record
    QList<UniqueColumn> uniqueOnEdit;   // tested in this order for a stored record
    CardRegisterSetup cardRegister;
    // The detail list a page shows (and insert and delete act on), or null.
    std::function<Dataset*(int page)> detailOfPage;
    // The page whose insert moves the focus to the record number box.
    int basicPage = 0;
    QString deleteRecordQuestion;
    // Detail lists whose pending change is stored with the record.
    QList<Dataset*> storedWithRecord;
};

// Insert, store and delete rules of a record dataset with three unique numbers and a card
// register: required fields, the unique numbers (a new record's all, an edit's those it changes
// from the row as stored, each against the other records), the register (its row found by the
// stored number), and the redirection of insert and delete to the detail list of the window's
// active page. A lock or a check the database cannot run refuses the store with the engine's
// message as the record's lastError(), which the window shows; a rule's refusal shows its own
// once the store's transaction has ended, so no seat waits while it is read.
class RecordRules {
public:
    RecordRules(Database& db, MessageService& messages, RecordRulesSetup setup);

    bool beforeInsert(RecordRulesWindow& window);
    bool beforePost(Dataset& record, RecordRulesWindow& window);
    bool beforeDelete(Dataset& record, RecordRulesWindow& window);

private:
    // Trimmed texts of the number and unique columns of a row as stored, by column.
    using StoredNumbers = QHash<QString, QString>;

    bool requiredFieldsFilled(Dataset& record, RecordRulesWindow& window);
    bool readStored(Dataset& record, StoredNumbers* stored, QString* error);
    bool numbersFree(Dataset& record, const QList<UniqueColumn>& columns,
                     const StoredNumbers& stored, RecordRulesWindow& window, QString* error);
    void appendRegisterRow(Dataset& record);
    void updateRegister(Dataset& record, const QString& key);
    void deleteRegisterRows(const QString& number);
    void storeDetails();

    Database& m_db;
    MessageService& m_messages; // questions, asked at once
    MessagesAfterTransaction m_told;
    RecordRulesSetup m_setup;
};

// "用户你好：", two carriage returns and the body: the greeting most messages begin with.
QString greeting(const QString& body);
// The question before a detail entry (or a staff member) is deleted.
QString deleteCurrentQuestion();
// Trimmed text of a record's field.
QString trimmedField(Dataset& record, const QString& field);

} // namespace zlv

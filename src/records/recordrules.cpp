#include "recordrules.h"

#include "app/datasetfailures.h"
#include "app/services.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/nextfreenumber.h"
#include "store/sqldialect.h"
#include "store/typedtext.h"

#include <tuple>

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");
const QString kWarning = QStringLiteral("警告");

// Slots are four decimal digits; a larger number is written whole.
QString slotText(int slot) {
    return QStringLiteral("%1").arg(slot, 4, 10, QLatin1Char('0'));
}

} // namespace

QString greeting(const QString& body) {
    return QStringLiteral("用户你好：\r\r") + body;
}

QString deleteCurrentQuestion() {
    return greeting(QStringLiteral("您确定要删除当前记录吗？   "));
}

QString trimmedField(Dataset& record, const QString& field) {
    return trimmedKey(record.value(field).toString());
}

RegisterColumn copiedField(const QString& column, const QString& field) {
    return {column, [field](Dataset& ds) { return QVariant(trimmedField(ds, field)); }};
}

RecordRules::RecordRules(Database& db, MessageService& messages, RecordRulesSetup setup)
    : m_db(db)
    , m_messages(messages)
    , m_told(db, messages)
    , m_setup(std::move(setup)) {}

bool RecordRules::beforeInsert(RecordRulesWindow& window) {
    const int page = window.activePageIndex();
    if (page == m_setup.basicPage)
        window.focusRecordNumber();
    Dataset* detail = m_setup.detailOfPage(page);
    if (!detail)
        return true;
    // a new entry of the page's list instead of a new record; failures end this quietly
    if (detail->insert()) {
        window.openDetailWindowAt(page);
        std::ignore = detail->edit(); // an empty list has no entry to edit
    }
    return false;
}

bool RecordRules::requiredFieldsFilled(Dataset& record, RecordRulesWindow& window) {
    for (const QString& field : m_setup.required) {
        if (record.value(field).toString().isEmpty()) {
            m_told.info(window.messageOwner(), greeting(QStringLiteral("必填信息不能为空！")),
                        kCaption);
            return false;
        }
    }
    return true;
}

bool RecordRules::readStored(Dataset& record, StoredNumbers* stored, QString* error) {
    QStringList columns{m_setup.numberColumn};
    for (const UniqueColumn& unique : m_setup.uniqueOnEdit)
        if (!columns.contains(unique.column))
            columns << unique.column;
    QStringList selected;
    for (const QString& column : std::as_const(columns))
        selected << u'[' + column + u']';
    // read inside the store's transaction (after the table's lock on a server): the row as this
    // store finds it, whatever the window showed when the edit began
    const SqlResult r = m_db.exec(QStringLiteral("select %1 from %2 where rowid = ?")
                                      .arg(selected.join(QStringLiteral(", ")), m_setup.table),
                                  {record.bookmark()});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // a row deleted elsewhere since it was read holds no numbers: all are tested
    if (!r.rows.isEmpty())
        for (int i = 0; i < columns.size(); ++i)
            stored->insert(columns[i], trimmedKey(r.rows.first().value(i).toString()));
    return true;
}

bool RecordRules::numbersFree(Dataset& record, const QList<UniqueColumn>& columns,
                              const StoredNumbers& stored, RecordRulesWindow& window,
                              QString* error) {
    // A number is tested when this store adds or changes it, against the other records and
    // ignoring letter case, so a repeated number never reaches the table however often a box
    // was edited. A number the row already holds is not: rows that shared it before (a database
    // this program did not make) can still have their other fields changed.
    for (const UniqueColumn& unique : columns) {
        const QString value = trimmedField(record, unique.column);
        const auto kept = stored.constFind(unique.column);
        if (kept != stored.cend() && *kept == value)
            continue;
        const SqlResult r =
            m_db.exec(QStringLiteral("select count(*) from %1 where %2 and rowid <> ?")
                          .arg(m_setup.table, equalsIgnoringCase(u'[' + unique.column + u']')),
                      {value, record.bookmark()});
        // a check the database cannot run (locked, connection lost) never lets the store through
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        if (!r.rows.isEmpty() && r.rows.first().value(0).toLongLong() > 0) {
            m_told.warning(window.messageOwner(), greeting(unique.body + QStringLiteral("   ")),
                           kCaption);
            return false;
        }
    }
    return true;
}

bool RecordRules::beforePost(Dataset& record, RecordRulesWindow& window) {
    if (!requiredFieldsFilled(record, window))
        return false;
    // Seats sharing a server take turns from here to the end of the store's transaction, so a
    // number or a slot another seat is storing is seen, never taken twice. A lock the server
    // does not give (a time-out, a lost connection) refuses the store; the window says why.
    if (!m_db.lockTable(m_setup.table))
        return record.failFromHook(m_db.lastError());
    const bool inserting = record.state() == Dataset::State::Insert;
    StoredNumbers stored; // a new record has none: all its numbers are tested
    QString error;
    if (!inserting && !readStored(record, &stored, &error))
        return record.failFromHook(error);
    if (!numbersFree(record, inserting ? m_setup.uniqueOnCreate : m_setup.uniqueOnEdit, stored,
                     window, &error))
        return error.isEmpty() ? false : record.failFromHook(error); // held: the rule has said so
    if (inserting) {
        appendRegisterRow(record);
    } else {
        // the register row is the one of the number the database holds before this store
        updateRegister(
            record, stored.value(m_setup.numberColumn, trimmedField(record, m_setup.numberColumn)));
    }
    storeDetails();
    return true;
}

void RecordRules::storeDetails() {
    // left as a move leaves them: a new entry nobody typed into (an empty list's page shown,
    // the next entry a dialog started) is dropped, a changed one stored. The record is stored
    // whatever its lists do.
    for (Dataset* detail : std::as_const(m_setup.storedWithRecord))
        std::ignore = detail->leaveRecord();
}

void RecordRules::appendRegisterRow(Dataset& record) {
    // The register never stops a record from being stored: failures are dropped here.
    const CardRegisterSetup& reg = m_setup.cardRegister;
    const std::optional<int> slot = nextFreeNumber(m_db, reg.table, reg.slotColumn, 1);
    if (!slot)
        return;
    QStringList columns{reg.slotColumn};
    QVariantList values{slotText(*slot)};
    for (const RegisterColumn& c : reg.created) {
        columns << c.column;
        values << c.value(record);
    }
    const SqlResult inserted =
        m_db.exec(QStringLiteral("insert into %1 (%2) values (?%3)")
                      .arg(reg.table, columns.join(QStringLiteral(", ")),
                           QStringLiteral(", ?").repeated(columns.size() - 1)),
                  values);
    if (inserted.ok && reg.dataset->isActive())
        std::ignore = reg.dataset->refresh(); // nothing shows it but the slot lookup
}

void RecordRules::updateRegister(Dataset& record, const QString& key) {
    const CardRegisterSetup& reg = m_setup.cardRegister;
    QStringList assignments;
    QVariantList values;
    for (const RegisterColumn& c : reg.updated) {
        assignments << c.column + QStringLiteral(" = ?");
        values << c.value(record);
    }
    values << key;
    // a stale register row does not stop the store
    std::ignore =
        m_db.exec(QStringLiteral("update %1 set %2 where %3 = ?")
                      .arg(reg.table, assignments.join(QStringLiteral(", ")), reg.keyColumn),
                  values);
}

void RecordRules::deleteRegisterRows(const QString& number) {
    const CardRegisterSetup& reg = m_setup.cardRegister;
    // failures are dropped: the record goes all the same
    std::ignore = m_db.exec(
        QStringLiteral("delete from %1 where %2 = ?").arg(reg.table, reg.keyColumn), {number});
}

bool RecordRules::beforeDelete(Dataset& record, RecordRulesWindow& window) {
    if (Dataset* detail = m_setup.detailOfPage(window.activePageIndex())) {
        if (m_messages.askYesNo(window.messageOwner(), deleteCurrentQuestion(), kWarning,
                                QMessageBox::Warning) &&
            detail->isActive() && !detail->isEmpty())
            reportUnlessOk(detail->deleteRecord(), *detail, m_told, window.messageOwner());
        return false;
    }
    if (!m_messages.askYesNo(window.messageOwner(), m_setup.deleteRecordQuestion, kWarning,
                             QMessageBox::Warning))
        return false;
    deleteRegisterRows(trimmedField(record, m_setup.numberColumn));
    return true;
}

} // namespace zlv

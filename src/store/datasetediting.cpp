#include "dataset.h"
#include "rowsnapshot.h"
#include "typedtext.h"

#include <algorithm>

namespace zlv {
namespace {

const QString kRowDeletedElsewhere = QStringLiteral("该记录已被其他用户删除");
const QString kRowChangedElsewhere = QStringLiteral("该记录已被其他用户修改");

} // namespace

// Editing: the states, typed values and their stores and removals, and what another seat's work
// on the same row does to them.

bool Dataset::setValue(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        return fail(QStringLiteral("%1: 找不到字段“%2”").arg(name(), field));
    return setValueAt(f, value);
}

bool Dataset::setValueAt(int field, const QVariant& value) {
    clearFailure();
    if (!isEditing())
        return fail(QStringLiteral("%1: 数据集不在编辑或新增状态").arg(name()));
    if (field < 0 || field >= m_dataFieldCount)
        return fail(QStringLiteral("%1: 字段不能修改").arg(name()));
    // no path stores text an engine would refuse or give back changed
    if (value.typeId() == QMetaType::QString)
        if (const QString problem = unstorableTextProblem(value.toString()); !problem.isEmpty())
            return fail(problem);
    QVariant stored;
    QString error;
    if (!toStored(m_fields[field], value, &stored, &error))
        return fail(error);
    heldRows().changeRow(m_current).values[field] = stored;
    m_modified[field] = true;
    Q_EMIT rowChanged(m_current);
    return true;
}

bool Dataset::edit() {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (isEditing())
        return true;
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    if (!holdAllRows())
        return false;
    if (isEmpty())
        return insert();
    heldRows().completeRow(m_current);
    m_backup = rowAt(m_current);
    m_modified = QList<bool>(m_dataFieldCount, false);
    setState(State::Edit);
    return true;
}

bool Dataset::insert() {
    return insertAt(m_current < 0 ? 0 : m_current);
}

bool Dataset::append() {
    return insertAt(recordCount());
}

bool Dataset::insertAt(int row) {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    if (!leaveRecord())
        return false;
    if (m_beforeInsert && !m_beforeInsert(*this))
        return false;
    if (!holdAllRows())
        return false;
    row = std::clamp(row, 0, recordCount());
    Row fresh;
    fresh.values = QVariantList(m_dataFieldCount);
    if (m_master) {
        const int key = fieldIndex(m_keyField);
        if (key >= 0 && key < m_dataFieldCount)
            fresh.values[key] = masterKeyValue();
    }
    m_modified = QList<bool>(m_dataFieldCount, false);
    m_insertedFrom = m_current;
    Q_EMIT aboutToInsertRow(row);
    heldRows().insert(row, fresh);
    Q_EMIT rowInserted(row);
    setState(State::Insert);
    m_bof = m_eof = false;
    m_current = -1; // a new row is always a move
    setCurrent(row);
    return true;
}

bool Dataset::writeRow(bool joinsTransaction) {
    DatasetRow& row = heldRows().changeRow(m_current);
    if (m_state == State::Insert)
        return m_writer.insert(row, joinsTransaction) || fail(m_writer.lastError());
    switch (m_writer.update(row, m_backup, m_modified, m_overwriting)) {
    case RowWriter::Update::Written:
        return true;
    case RowWriter::Update::Failed:
        return fail(m_writer.lastError());
    case RowWriter::Update::NotMatched:
        break;
    }
    return rowNotFound(row.id);
}

bool Dataset::post() {
    clearFailure();
    if (!isEditing())
        return true;
    // what the rules write beside the row (card register rows, details) is stored with the row
    // or not at all; inside a caller's transaction it joins that one
    TransactionScope transaction(m_db);
    if (!m_db.inTransaction())
        return fail(m_db.lastError());
    if (m_beforePost && !m_beforePost(*this))
        return false;
    const bool settledByHook = !isEditing();
    if (!settledByHook && !writeRow(!transaction.isActive()))
        return false;
    if (transaction.isActive() && !transaction.commit())
        return fail(m_db.lastError());
    if (settledByHook)
        return true;
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
    return true;
}

void Dataset::cancel() {
    if (m_state == State::Edit) {
        heldRows().changeRow(m_current) = m_backup;
        setState(State::Browse);
        Q_EMIT rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = m_current;
        m_cancellingInsert = true;
        Q_EMIT aboutToRemoveRow(row);
        heldRows().remove(row);
        Q_EMIT rowRemoved(row);
        m_cancellingInsert = false;
        setState(State::Browse);
        m_current = -2; // force the move notification
        setCurrent(isEmpty() ? -1 : std::clamp(m_insertedFrom, 0, recordCount() - 1));
    }
}

bool Dataset::deleteRecord() {
    clearFailure();
    if (!isActive())
        return fail(QStringLiteral("%1: 数据集未打开").arg(name()));
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (!holdAllRows())
        return false;
    if (isEmpty())
        return fail(QStringLiteral("%1: 没有可删除的记录").arg(name()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: 数据集只读").arg(name()));
    // what the rules remove beside the row (its card register row) goes with it or stays
    TransactionScope transaction(m_db);
    if (!m_db.inTransaction())
        return fail(m_db.lastError());
    if (m_beforeDelete && !m_beforeDelete(*this)) {
        // a rule that refused, or deleted its own way (a detail entry in place of the record),
        // keeps what it wrote; a rule the database failed keeps nothing
        if (m_lastError.isEmpty() && transaction.isActive() && !transaction.commit())
            return fail(m_db.lastError());
        return false;
    }
    if (m_state == State::Edit)
        cancel();
    if (isEmpty() || m_current < 0)
        return true;
    const std::optional<int> removed = m_writer.remove(rowAt(m_current).id);
    if (!removed)
        return fail(m_writer.lastError());
    if (*removed == 0) {
        m_conflict = Conflict::RowDeleted; // nothing of this seat's is lost: the row is gone
        removeCurrentRow();
        return fail(kRowDeletedElsewhere);
    }
    if (transaction.isActive() && !transaction.commit())
        return fail(m_db.lastError());
    removeCurrentRow();
    return true;
}

void Dataset::removeCurrentRow() {
    const int row = m_current;
    Q_EMIT aboutToRemoveRow(row);
    heldRows().remove(row);
    Q_EMIT rowRemoved(row);
    m_current = -2;
    setCurrent(isEmpty() ? -1 : std::min(row, recordCount() - 1));
    m_eof = isEmpty();
}

bool Dataset::rowNotFound(Bookmark id) {
    const std::optional<bool> still = m_writer.exists(id);
    if (!still)
        return fail(m_writer.lastError());
    if (*still) {
        m_conflict = Conflict::RowChanged;
        return fail(kRowChangedElsewhere);
    }
    // the input stays, as a new record: the next store writes it anew through the rules
    m_conflict = Conflict::RowDeleted;
    heldRows().changeRow(m_current).id = -1;
    m_modified = QList<bool>(m_dataFieldCount, true);
    m_insertedFrom = m_current;
    setState(State::Insert);
    return fail(kRowDeletedElsewhere);
}

bool Dataset::postOverwriting() {
    m_overwriting = true;
    const bool stored = post();
    m_overwriting = false;
    return stored;
}

bool Dataset::reloadRecord() {
    cancel();
    return refresh();
}

} // namespace zlv

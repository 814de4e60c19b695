/*
 * Changes one student's card number through the shared student records: find the row, open it for
 * editing, set the field, post. Once the edit is open, a step that fails also cancels it, and the
 * result tells a refusal from a failure.
 */
#include "cardassignment.h"

#include "app/datasetfailures.h"
#include "app/services.h"
#include "records/recordrules.h"
#include "store/columnsearch.h"
#include "store/datamodule.h"

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");

// Makes the student's row current, reading all students again when a search had narrowed them.
bool moveToStudent(Dataset& records, qint64 studentRow) {
    // Trying the loaded rows first leaves a search as it is when it already contains the student;
    // all rows are read only when the set is closed or lacks the row.
    if (records.isActive() && records.gotoBookmark(studentRow))
        return true;
    return showAllRows(records, QStringLiteral("student")) && records.gotoBookmark(studentRow);
}

} // namespace

CardAssignment assignCard(DataModule& dm, MessageService& messages, QWidget* owner,
                          qint64 studentRow, const QString& card) {
    Dataset& records = *dm.students.records;
    if (!moveToStudent(records, studentRow)) {
        // An error text means the reading failed; without one, the row is simply no longer there.
        if (!records.lastError().isEmpty())
            messages.error(owner, records.lastError());
        else
            messages.info(owner, greeting(QStringLiteral("对不起，该学生的记录已不存在！")),
                          kCaption);
        return CardAssignment::Failed;
    }
    if (!reportUnlessOk(records.edit(), records, messages, owner))
        return CardAssignment::Failed;
    if (!records.setValue(QStringLiteral("per_card"), card)) {
        records.cancel();
        messages.warning(
            owner, greeting(QStringLiteral("对不起，卡号 %1 超过了接送卡号的长度！").arg(card)),
            kCaption);
        return CardAssignment::Refused;
    }
    const bool stored = records.post();
    if (stored)
        return CardAssignment::Assigned;
    // An error text after a failed post stands for a storage error and gives Failed; an empty one
    // gives Refused.
    const bool refused = records.lastError().isEmpty(); // the rules said why themselves
    reportUnlessOk(false, records, messages, owner);
    records.cancel();
    return refused ? CardAssignment::Refused : CardAssignment::Failed;
}

} // namespace zlv

/*
 * Guards the posting and deleting of purchases and repairs through hooks on their datasets. attach
 * creates the rules object and installs the hooks, and of finds that object again from the data
 * module. A hook that returns false refuses the operation.
 */
#include "logisticsrules.h"

#include "app/attachedrules.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/dataset.h"

namespace zlv {
namespace {

const QString kRequiredFieldsMissing = QStringLiteral("用户你好：\r\r必填信息不能为空！");
const QString kConfirmDelete = QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？！");

} // namespace

// The data module becomes the parent and so owns the rules, which the hooks hold only as a plain
// pointer.
LogisticsRules::LogisticsRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("logisticsRules"));
}

LogisticsRules& LogisticsRules::attach(DataModule& dm, MessageService& messages) {
    auto* rules = new LogisticsRules(dm, messages);
    Dataset* purchases = dm.logistics.purchases;
    Dataset* repairs = dm.logistics.repairs;
    purchases->setBeforePost([rules](Dataset& ds) { return rules->beforePurchasePost(ds); });
    repairs->setBeforePost([rules](Dataset& ds) { return rules->beforeRepairPost(ds); });
    for (Dataset* ds : {purchases, repairs})
        ds->setBeforeDelete([rules](Dataset& d) { return rules->beforeDelete(d); });
    return *rules;
}

LogisticsRules& LogisticsRules::of(DataModule& dm) {
    return attachedRules<LogisticsRules>(dm);
}

// Null counts as missing, because it converts to an empty string; a text of blanks passes. The
// message is shown before the caller decides what happens to the record.
bool LogisticsRules::hasNumberAndName(const Dataset& ds, const QString& nameField) {
    if (!ds.value(QStringLiteral("id")).toString().isEmpty() &&
        !ds.value(nameField).toString().isEmpty())
        return true;
    m_messages.info(m_owner, kRequiredFieldsMissing, QStringLiteral("提示信息"));
    return false;
}

bool LogisticsRules::beforePurchasePost(Dataset& ds) {
    return hasNumberAndName(ds, QStringLiteral("bname")); // refused: the input stays for completing
}

bool LogisticsRules::beforeRepairPost(Dataset& ds) {
    if (hasNumberAndName(ds, QStringLiteral("rname")))
        return true;
    ds.cancel(); // a refused repair is dropped: a new one vanishes, an edited one reverts
    return false;
}

// Asks before each deletion from either log, whichever record it concerns; anything but yes keeps
// the record.
bool LogisticsRules::beforeDelete(Dataset&) {
    return m_messages.askYesNo(m_owner, kConfirmDelete, QStringLiteral("警告"),
                               QMessageBox::Warning);
}

} // namespace zlv

/*
 * Turns a failed dataset or database operation into the right conversation with the user. Dataset
 * operations pass their result to reportUnlessOk(), which sorts failures into a changed row, a
 * deleted row, a refusal by a rule, and engine errors. Engine errors go on to
 * reportDatabaseFailure(), where a lost connection leads to reconnecting instead of a plain error
 * box. The remaining functions wrap opening, reopening and storing on close around that same
 * check.
 */
#include "datasetfailures.h"

#include "services.h"
#include "store/database.h"
#include "store/dataset.h"

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");

// Whose version of a row two seats changed stays: this seat's (stored over the other's), the
// stored one (this seat's input dropped), or neither yet (back to the input).
bool settleChangedRow(Dataset& ds, MessageService& messages, QWidget* owner) {
    // Cancel is also the default button, so a hasty Enter neither overwrites the other seat's
    // version nor drops the input.
    Message question{owner,
                     QStringLiteral("该记录已被其他用户修改。\r\r"
                                    "“保存我的修改”：用您输入的内容覆盖对方保存的内容；\r"
                                    "“重新读取”：放弃您的输入，显示对方保存的内容；\r"
                                    "“取消”：回到您的输入。"),
                     kCaption,
                     QMessageBox::Warning,
                     QMessageBox::Save | QMessageBox::Reset | QMessageBox::Cancel,
                     QMessageBox::Cancel};
    switch (messages.choose(question, {{QMessageBox::Save, QStringLiteral("保存我的修改")},
                                       {QMessageBox::Reset, QStringLiteral("重新读取")}})) {
    case QMessageBox::Save:
        // The second store can fail too, for instance because the row has been deleted meanwhile,
        // so its result goes through the whole check again. If it succeeds, the original caller
        // gets true, as if the first store had worked.
        return reportUnlessOk(ds.postOverwriting(), ds, messages, owner);
    case QMessageBox::Reset:
        reportUnlessOk(ds.reloadRecord(), ds, messages, owner);
        // False even after a successful reload: the caller's record was not stored.
        return false;
    default:
        return false;
    }
}

// A lost connection is opened again at once if the server answers; while it does not, the
// office may try again or log in anew.
void recoverConnection(Database& db, const QString& failure, MessageService& messages,
                       QWidget* owner) {
    // One attempt is made without asking. The failed operation is not repeated, so the message
    // asks the user to do it again.
    if (db.reconnect()) {
        messages.warning(owner,
                         failure + QStringLiteral("\r\r已重新连接到数据库服务器。您输入的内容"
                                                  "仍然保留，请再做一次刚才的操作。"),
                         kCaption);
        return;
    }
    // Runs until a reconnection succeeds or the user picks another button. The text is rebuilt on
    // each round, so it shows the error of the latest attempt, not the failure that started it.
    for (;;) {
        Message question{
            owner,
            db.lastError() +
                QStringLiteral("\r\r“重试”：再次连接数据库服务器，您输入的内容仍然保留；\r"
                               "“重新登录”：关闭所有窗口，重新登录，没有保存的内容将丢失。"),
            kCaption,
            QMessageBox::Warning,
            QMessageBox::Retry | QMessageBox::Reset | QMessageBox::Cancel,
            QMessageBox::Retry};
        switch (messages.choose(question, {{QMessageBox::Retry, QStringLiteral("重试")},
                                           {QMessageBox::Reset, QStringLiteral("重新登录")}})) {
        case QMessageBox::Retry:
            if (!db.reconnect())
                continue;
            messages.info(owner, QStringLiteral("已重新连接到数据库服务器，请再做一次刚才的操作。"),
                          kCaption);
            return;
        case QMessageBox::Reset:
            db.relogin();
            return;
        default:
            return;
        }
    }
}

} // namespace

void reportDatabaseFailure(Database& db, const QString& failure, MessageService& messages,
                           QWidget* owner) {
    if (db.connectionLost())
        recoverConnection(db, failure, messages, owner);
    else
        messages.error(owner, failure);
}

bool reportUnlessOk(bool ok, Dataset& ds, MessageService& messages, QWidget* owner) {
    if (ok)
        return true;
    // The conflict is looked at before the error text, because a conflict can carry an error text
    // as well and would otherwise end in the plain error box.
    switch (ds.conflict()) {
    case Dataset::Conflict::RowChanged:
        return settleChangedRow(ds, messages, owner);
    case Dataset::Conflict::RowDeleted:
        // The promise that the input is kept is made only while the dataset is still editing;
        // after a failed reload, for example, there may be no input to keep.
        messages.warning(owner,
                         ds.lastError() + (ds.isEditing()
                                               ? QStringLiteral("。\r\r您输入的内容仍然保留，"
                                                                "再保存一次将作为新记录保存。")
                                               : QStringLiteral("。")),
                         kCaption);
        return false;
    case Dataset::Conflict::None:
        break;
    }
    // No conflict and no error text means a record rule refused and has already told the user, so
    // nothing is shown.
    if (!ds.lastError().isEmpty())
        reportDatabaseFailure(ds.database(), ds.lastError(), messages, owner);
    return false;
}

// A refusal by a rule leaves no error text and no conflict, so the window may close although
// nothing was stored. A locked database leaves an error text, so the result is false and the input
// stays on screen.
bool mayCloseAfterStore(bool stored, Dataset& ds, MessageService& messages, QWidget* owner) {
    return reportUnlessOk(stored, ds, messages, owner) ||
           (ds.lastError().isEmpty() && ds.conflict() == Dataset::Conflict::None);
}

bool openOrReport(Dataset& ds, MessageService& messages, QWidget* owner) {
    return ds.isActive() || reportUnlessOk(ds.open(), ds, messages, owner);
}

// Unlike openOrReport(), this gives up the rows already loaded; if opening then fails, the dataset
// has been closed all the same.
bool reopenOrReport(Dataset& ds, MessageService& messages, QWidget* owner) {
    ds.close();
    return reportUnlessOk(ds.open(), ds, messages, owner);
}

} // namespace zlv

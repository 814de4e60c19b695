/*
 * Settles the records still open in a closing window with at most one question, however many
 * datasets have changed.
 */
#include "pendingchanges.h"

#include "datasetfailures.h"
#include "services.h"
#include "store/dataset.h"

namespace zlv {

bool mayCloseWithPendingChanges(const QList<Dataset*>& datasets, MessageService& messages,
                                QWidget* owner) {
    QList<Dataset*> changed;
    // Edits without changes are cancelled before the question is asked, so they are gone even when
    // the answer then keeps the window open.
    for (Dataset* ds : datasets) {
        if (ds->isModified())
            changed << ds;
        else if (ds->isEditing())
            ds->cancel(); // opened for editing, nothing typed
    }
    if (changed.isEmpty())
        return true;
    const QMessageBox::StandardButton answer = messages.show(
        {owner, QStringLiteral("是否保存修改？"), QStringLiteral("提示信息"), QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes});
    if (answer == QMessageBox::No) {
        for (Dataset* ds : changed)
            ds->cancel();
        return true;
    }
    if (answer != QMessageBox::Yes)
        return false;
    // Goes in list order and stops at the first refusal: earlier datasets have already left their
    // records, later ones are not tried.
    for (Dataset* ds : changed)
        if (!reportUnlessOk(ds->leaveRecord(), *ds, messages, owner))
            return false;
    return true;
}

} // namespace zlv

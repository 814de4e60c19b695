#include "datasetfailures.h"

#include "services.h"
#include "store/dataset.h"

namespace zlv {

bool reportUnlessOk(bool ok, const Dataset& ds, MessageService& messages, QWidget* owner) {
    if (!ok && !ds.lastError().isEmpty())
        messages.error(owner, ds.lastError());
    return ok;
}

bool mayCloseAfterStore(bool stored, const Dataset& ds, MessageService& messages, QWidget* owner) {
    return reportUnlessOk(stored, ds, messages, owner) || ds.lastError().isEmpty();
}

bool openOrReport(Dataset& ds, MessageService& messages, QWidget* owner) {
    return ds.isActive() || reportUnlessOk(ds.open(), ds, messages, owner);
}

bool reopenOrReport(Dataset& ds, MessageService& messages, QWidget* owner) {
    ds.close();
    return reportUnlessOk(ds.open(), ds, messages, owner);
}

} // namespace zlv

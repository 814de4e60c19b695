#include "feerules.h"

#include "app/services.h"
#include "store/dataset.h"
#include "store/tdm.h"

#include <QApplication>

namespace zlv {
namespace {

void calcFields(const Dataset& ds, int row, QVariantHash& calc) {
    if (const std::optional<double> total = feeTotal(ds, row))
        calc.insert(QStringLiteral("calc"), *total);
}

} // namespace

std::optional<double> feeTotal(const Dataset& ds, int row) {
    double total = 0;
    for (const char* name :
         {"studycharge", "zacharge", "lifecharge", "othercharge", "backcharge"}) {
        const QVariant v = ds.valueAt(row, QString::fromLatin1(name));
        if (v.isNull())
            continue;
        bool ok = false;
        const double amount = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        total += qstrcmp(name, "backcharge") == 0 ? -amount : amount;
    }
    return total;
}

bool tblchargeBeforePost(Tdm& dm, MessageService& messages, Dataset& ds) {
    // a fee always belongs to the student selected when it is stored
    const QVariant stuid = dm.tblstu->value(QStringLiteral("stuid"));
    if (ds.value(QStringLiteral("id")).toString() != stuid.toString())
        ds.setValue(QStringLiteral("id"), stuid);
    for (const char* field : {"handday", "getman", "chargeman"}) {
        if (ds.value(QString::fromLatin1(field)).toString().isEmpty()) {
            messages.info(QApplication::activeModalWidget(),
                          QStringLiteral("用户你好：\r\r必填信息不能为空！"),
                          QStringLiteral("提示信息"));
            return false;
        }
    }
    return true;
}

void installFeeRules(Tdm& dm, MessageService& messages) {
    dm.tblcharge->setBeforePost(
        [&dm, &messages](Dataset& ds) { return tblchargeBeforePost(dm, messages, ds); });
    dm.tblcharge->setCalcFields(calcFields); // tblchargeCalcFields
    dm.aqchar->setCalcFields(calcFields);    // aqcharCalcFields
}

} // namespace zlv

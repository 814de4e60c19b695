/*
 * Computes the fee total and guards the storing of fee rows. Attaching hands the datasets their
 * callbacks, and from then on the datasets drive this code: the calculated-field callback puts the
 * total into a row's `calc`, and a pending store goes through a check that sets the student and
 * can refuse.
 */
#include "feerules.h"

#include "app/attachedrules.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/dataset.h"

#include <tuple>

namespace zlv {
namespace {

// Without a total nothing is inserted, so the row gets no `calc` value instead of a misleading 0.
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
        // Amounts of 500, 20, empty and 30 with 100 to return give 500 + 20 + 30 - 100 = 450.
        total += qstrcmp(name, "backcharge") == 0 ? -amount : amount;
    }
    return total;
}

FeeRules::FeeRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_dm(dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("feeRules"));
}

// The store callback holds a bare pointer; the rules are a child of dm, which deletes them.
FeeRules& FeeRules::attach(DataModule& dm, MessageService& messages) {
    auto* rules = new FeeRules(dm, messages);
    dm.students.fees->setBeforePost([rules](Dataset& ds) { return rules->beforeFeePost(ds); });
    dm.students.fees->setCalcFields(calcFields);
    dm.students.feeList->setCalcFields(calcFields);
    return *rules;
}

FeeRules& FeeRules::of(DataModule& dm) {
    return attachedRules<FeeRules>(dm);
}

bool FeeRules::beforeFeePost(Dataset& ds) {
    // a fee always belongs to the student selected when it is stored
    const QVariant stuid = m_dm.students.records->value(QStringLiteral("stuid"));
    // Compared as text, so an id that differs only in type is not written again.
    if (ds.value(QStringLiteral("id")).toString() != stuid.toString())
        ds.setValue(QStringLiteral("id"), stuid);
    for (const char* field : {"handday", "getman", "chargeman"}) {
        if (ds.value(QString::fromLatin1(field)).toString().isEmpty()) {
            m_messages.info(m_owner, QStringLiteral("用户你好：\r\r必填信息不能为空！"),
                            QStringLiteral("提示信息"));
            return false;
        }
    }
    return true;
}

} // namespace zlv

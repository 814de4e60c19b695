/*
 * Describes the purchase log and the repair log as data: which dataset they use, which fields are
 * edited and how, what the record list shows and which reports print them. LogisticsLogSetup::of
 * picks one of the two descriptions. The column names tie the parts together, since the same names
 * serve the edit controls, the list and the reports.
 */
#include "logisticslog.h"

#include "logisticslistreport.h"
#include "logisticssheetreport.h"
#include "store/datamodule.h"

namespace zlv {
namespace {

using Control = LogisticsField::Control;

// The values are given by position and must keep the order of the struct's members. The order of
// the detail fields is also their order on the page, two to a row, with the memo last. A field
// without a control gets the one-line default.
LogisticsLogSetup purchases() {
    return {LogisticsLog::Purchases,
            QStringLiteral("采购信息"),
            &LogisticsStore::purchases,
            {{QStringLiteral("采购编号"), QStringLiteral("id")},
             {QStringLiteral("物品名称"), QStringLiteral("bname")}},
            {{QStringLiteral("物品类别"), QStringLiteral("sorts"), Control::Category},
             {QStringLiteral("物品品牌"), QStringLiteral("fashion")},
             {QStringLiteral("购买数量"), QStringLiteral("bnum")},
             {QStringLiteral("购买经手人"), QStringLiteral("bman")},
             {QStringLiteral("购买日期"), QStringLiteral("bdate"), Control::Date},
             {QStringLiteral("发票号码"), QStringLiteral("billno")},
             {QStringLiteral("购买价格"), QStringLiteral("price")},
             {QStringLiteral("购买商店"), QStringLiteral("corp")},
             {QStringLiteral("商家电话"), QStringLiteral("corpphone")},
             {QStringLiteral("采购原因"), QStringLiteral("breason")},
             {QStringLiteral("采购地点"), QStringLiteral("baddress")},
             {QStringLiteral("详细备注"), QStringLiteral("remark"), Control::Memo}},
            {{QStringLiteral("id"), QStringLiteral("采购编号"), 80},
             {QStringLiteral("bname"), QStringLiteral("物品名"), 100}},
            1,
            purchaseSheetReport,
            purchaseListReport};
}

// Differs from the purchases in more than captions: the category is in rsorts, the name in rname,
// and there are two dates, wdate for the repair and bdate for the purchase. That makes twelve
// one-line fields against eleven. The -1 leaves the list in the query's order, whereas the 1 in
// purchases() sorts by the second column, bname.
LogisticsLogSetup repairs() {
    return {LogisticsLog::Repairs,
            QStringLiteral("维修信息"),
            &LogisticsStore::repairs,
            {{QStringLiteral("维修编号"), QStringLiteral("id")},
             {QStringLiteral("维修物品"), QStringLiteral("rname")}},
            {{QStringLiteral("物品类别"), QStringLiteral("rsorts"), Control::Category},
             {QStringLiteral("物品品牌"), QStringLiteral("fashion")},
             {QStringLiteral("维修数量"), QStringLiteral("bnum")},
             {QStringLiteral("维修经手人"), QStringLiteral("bman")},
             {QStringLiteral("维修日期"), QStringLiteral("wdate"), Control::Date},
             {QStringLiteral("购买日期"), QStringLiteral("bdate"), Control::Date},
             {QStringLiteral("维修发票号"), QStringLiteral("billno")},
             {QStringLiteral("维修价格"), QStringLiteral("price")},
             {QStringLiteral("维修商家"), QStringLiteral("corp")},
             {QStringLiteral("商家电话"), QStringLiteral("corpphone")},
             {QStringLiteral("维修原因"), QStringLiteral("breason")},
             {QStringLiteral("维修地点"), QStringLiteral("baddress")},
             {QStringLiteral("详细备注"), QStringLiteral("remark"), Control::Memo}},
            {{QStringLiteral("id"), QStringLiteral("维修编号"), 80},
             {QStringLiteral("rname"), QStringLiteral("物品名"), 100}},
            -1,
            repairSheetReport,
            repairListReport};
}

} // namespace

// Builds a new setup on each call, so a caller that needs it for longer keeps its own copy.
// Everything other than Purchases yields the repairs.
LogisticsLogSetup LogisticsLogSetup::of(LogisticsLog log) {
    return log == LogisticsLog::Purchases ? purchases() : repairs();
}

QStringList goodsCategories() {
    return {QStringLiteral("食品"), QStringLiteral("学习用品"), QStringLiteral("硬件设施"),
            QStringLiteral("其他")};
}

} // namespace zlv

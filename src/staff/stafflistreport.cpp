#include "stafflistreport.h"

#include "records/formreport.h"

#include <tuple>

namespace zlv {

ReportTemplate staffListReport() {
    // heading, field and width of each column; the last takes what the others leave
    const QList<std::tuple<const char*, const char*, qreal>> columns{
        {"教工编号", "teachid", 90}, {"姓名", "name", 90},       {"性别", "sex", 44},
        {"民族", "nation", 70},      {"学历", "studylevel", 70}, {"技术职称", "techlevel", 90},
        {"联系电话", "mobile", 0}};
    QList<ListColumn> list;
    qreal rest = ReportTemplate().contentWidth();
    for (const auto& [heading, field, width] : columns) {
        list.append({QString::fromUtf8(heading), QStringLiteral("[%1]").arg(QLatin1String(field)),
                     width > 0 ? width : rest});
        rest -= width;
    }
    return recordListReport(QStringLiteral("幼儿园教工信息列表"), list);
}

} // namespace zlv

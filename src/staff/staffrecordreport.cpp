/*
 * Lays out the printed form of one staff member: seven grid rows of captions and bracketed field
 * names, then two tall rows for resume and papers.
 */
#include "staffrecordreport.h"

#include "records/formreport.h"

namespace zlv {

ReportTemplate staffRecordReport() {
    ReportTemplate report;
    ReportBand& body = addFormBody(report, QStringLiteral("幼儿园教师信息表"));
    const qreal width = report.contentWidth();
    const qreal row = kFormRow;
    // caption and field by turns; the first three rows stand left of the photo
    const QList<QList<const char*>> rows{
        {"姓名", "name", "性别", "sex", "出生年月", "birth"},
        {"职务", "duty", "学历", "studylevel"},
        {"加入时间", "addtime", "籍贯", "native", "民族", "nation"},
        {"工作部门", "dept", "职工类型", "teacsort", "职称", "techlevel"},
        {"毕业时间", "graduatedate", "所学专业", "major", "毕业院校", "college"},
        {"办公电话", "jobphone", "联系电话", "mobile", "政治面貌", "political"},
        {"身份证号", "identitycard", "电子邮件", "Email"}};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QList<std::pair<QString, QString>> cells;
        // Reads the entries in pairs: "姓名", "name" becomes the caption 姓名 with the value `[name]`.
        for (qsizetype i = 0; i + 1 < rows[r].size(); i += 2)
            cells.append({QString::fromUtf8(rows[r][i]),
                          QStringLiteral("[%1]").arg(QLatin1String(rows[r][i + 1]))});
        // Rows 0 to 2 are narrower by the photo's width; from row 3 on the full width is used.
        addFormRow(body, qreal(r) * row, r < 3 ? width - kFormPhotoWidth : width, cells);
    }
    // The 7 is the number of grid rows above; adding a row there means raising it here and below,
    // or the blocks overlap.
    addFormTallRow(body, 7 * row, width, QStringLiteral("个人简历"), QStringLiteral("[remark]"),
                   300);
    addFormTallRow(body, 7 * row + 300, width, QStringLiteral("论文著作"),
                   QStringLiteral("[lunwen]"), 300);
    return report;
}

} // namespace zlv

#pragma once

#include "reports/preparedreport.h"
#include "reports/reportpainter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zlv::test {

// Draws a prepared report as PDF and one PNG per page, checking both; the files are kept in
// ZLV_REPORT_PNG_DIR when it is set (the pictures in docs/reports come from there).
inline void renderForReview(const PreparedReport& report, const QString& name) {
    QTemporaryDir temp;
    const QString kept = qEnvironmentVariable("ZLV_REPORT_PNG_DIR");
    const QString dir = kept.isEmpty() ? temp.path() : kept;
    const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
    ASSERT_TRUE(writePdf(report, pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count " + QByteArray::number(report.pages.size())));
    for (int page = 0; page < report.pages.size(); ++page) {
        const QImage image = renderPage(report, page, 1.0);
        EXPECT_EQ(image.size(), report.pageSize.toSize());
        EXPECT_TRUE(image.save(dir + QStringLiteral("/%1-page%2.png").arg(name).arg(page + 1)));
    }
}

} // namespace zlv::test

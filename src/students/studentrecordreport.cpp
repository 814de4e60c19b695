/*
 * Builds the one-page student form by placing each row at a computed offset in a single band. The
 * upper three rows stop short of the photo, the rows below use the full width, then come three
 * tall text rows and the lines for stamp and date. Nothing flows by itself: a row that is added or
 * made higher means moving all offsets below it.
 */
#include "studentrecordreport.h"

#include "records/formreport.h"

namespace zlv {
namespace {

constexpr qreal kRow = kFormRow;
constexpr qreal kCaption = kFormCaption;

} // namespace

ReportTemplate studentRecordReport() {
    ReportTemplate report;
    // The band belongs to report and is held by reference, so report must stay in place until the
    // last item is added.
    ReportBand& body = addFormBody(report, QStringLiteral("幼儿园学生信息表"));
    const qreal width = report.contentWidth();
    const qreal left = width - kFormPhotoWidth; // the form left of the photo
    addFormRow(body, 0, left,
               {{QStringLiteral("姓名"), QStringLiteral("[name]")},
                {QStringLiteral("性别"), QStringLiteral("[性别]")},
                {QStringLiteral("出生年月"), QStringLiteral("[birth]")}});
    addFormRow(body, kRow, left,
               {{QStringLiteral("所在班级"), QStringLiteral("[所在班级]")},
                {QStringLiteral("健康状况"), QStringLiteral("[health]")}});
    addFormRow(body, 2 * kRow, left,
               {{QStringLiteral("入学时间"), QStringLiteral("[addtime]")},
                {QStringLiteral("籍贯"), QStringLiteral("[籍贯]")},
                {QStringLiteral("民族"), QStringLiteral("[民族]")}});
    addFormRow(body, 3 * kRow, width,
               {{QStringLiteral("家长姓名"), QStringLiteral("[父亲姓名]  [母亲姓名]")},
                {QStringLiteral("移动电话"), QStringLiteral("[父亲移动电话]")},
                {QStringLiteral("EMAIL"), QStringLiteral("[email]")}});
    // What is left of a third of the width beside a caption. The address pair takes two thirds and
    // the phone pair one: of a width of 720, 480 and 240.
    const qreal wide = width / 3 - kCaption;
    addFormPair(body, 0, 4 * kRow, 2 * width / 3 - kCaption, QStringLiteral("家庭住址"),
                QStringLiteral("[家庭地址]"));
    addFormPair(body, 2 * width / 3, 4 * kRow, wide, QStringLiteral("家庭电话"),
                QStringLiteral("[家庭电话]"));
    // Each tall row is 200 high, so the next two start 200 and 400 lower.
    addFormTallRow(body, 5 * kRow, width, QStringLiteral("个人简历"), QStringLiteral("[resume]"),
                   200);
    addFormTallRow(body, 5 * kRow + 200, width, QStringLiteral("老师评语"),
                   QStringLiteral("[老师评语]"), 200);
    addFormTallRow(body, 5 * kRow + 400, width, QStringLiteral("单位审批备注"),
                   QStringLiteral("[特殊情况备注]"), 200);
    // The tall rows end at 5 * kRow + 600; the foot leaves a gap of 20 below them.
    const qreal foot = 5 * kRow + 620;
    body.add(ReportItem::textCell({width - 200, foot, 200, 24}, QStringLiteral("(单位盖章)"))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    // Starts 28 below the line above, which is 24 high, so 4 remain between them.
    body.add(ReportItem::textCell({width - 200, foot + 28, 200, 24}, QStringLiteral("年   月   日"))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    return report;
}

} // namespace zlv

#include "studentrecordreport.h"

namespace zlv {
namespace {

constexpr qreal kRow = 32;
constexpr qreal kCaption = 80;

// A caption cell and its value cell, side by side.
void addPair(ReportBand& band, qreal left, qreal top, qreal valueWidth, const QString& caption,
             const QString& value, qreal height = kRow) {
    band.add(ReportItem::textCell({left, top, kCaption, height}, caption)
                 .aligned(Qt::AlignCenter)
                 .framed());
    band.add(
        ReportItem::textCell({left + kCaption, top, valueWidth, height}, value).wrapped().framed());
}

// A tall row whose caption is written top to bottom.
void addTallRow(ReportBand& band, qreal top, qreal width, const QString& caption,
                const QString& field, qreal height) {
    band.add(ReportItem::verticalCaption({0, top, kCaption, height}, caption).framed());
    band.add(ReportItem::textCell({kCaption, top, width - kCaption, height}, field)
                 .aligned(Qt::AlignLeft | Qt::AlignTop)
                 .wrapped()
                 .framed());
}

} // namespace

ReportTemplate studentRecordReport() {
    ReportTemplate report;
    report.title = QStringLiteral("幼儿园学生信息表");
    const qreal width = report.contentWidth();
    report.addBand(BandKind::ReportTitle, 64).add(report.titleCell(8, 40));

    ReportBand& body = report.addBand(BandKind::MasterData, 900, DataRows::Current);
    const qreal photo = 120;
    const qreal left = width - photo; // the form left of the photo
    const qreal third = left / 3 - kCaption;
    addPair(body, 0, 0, third, QStringLiteral("姓名"), QStringLiteral("[name]"));
    addPair(body, left / 3, 0, third, QStringLiteral("性别"), QStringLiteral("[性别]"));
    addPair(body, 2 * left / 3, 0, third, QStringLiteral("出生年月"), QStringLiteral("[birth]"));
    body.add(ReportItem::pictureCell({left, 0, photo, 3 * kRow}, QStringLiteral("pic")).framed());
    const qreal half = left / 2 - kCaption;
    addPair(body, 0, kRow, half, QStringLiteral("所在班级"), QStringLiteral("[所在班级]"));
    addPair(body, left / 2, kRow, half, QStringLiteral("健康状况"), QStringLiteral("[health]"));
    addPair(body, 0, 2 * kRow, third, QStringLiteral("入学时间"), QStringLiteral("[addtime]"));
    addPair(body, left / 3, 2 * kRow, third, QStringLiteral("籍贯"), QStringLiteral("[籍贯]"));
    addPair(body, 2 * left / 3, 2 * kRow, third, QStringLiteral("民族"), QStringLiteral("[民族]"));
    const qreal wide = width / 3 - kCaption;
    addPair(body, 0, 3 * kRow, wide, QStringLiteral("家长姓名"),
            QStringLiteral("[父亲姓名]  [母亲姓名]"));
    addPair(body, width / 3, 3 * kRow, wide, QStringLiteral("移动电话"),
            QStringLiteral("[父亲移动电话]"));
    addPair(body, 2 * width / 3, 3 * kRow, wide, QStringLiteral("EMAIL"),
            QStringLiteral("[email]"));
    addPair(body, 0, 4 * kRow, 2 * width / 3 - kCaption, QStringLiteral("家庭住址"),
            QStringLiteral("[家庭地址]"));
    addPair(body, 2 * width / 3, 4 * kRow, wide, QStringLiteral("家庭电话"),
            QStringLiteral("[家庭电话]"));
    addTallRow(body, 5 * kRow, width, QStringLiteral("个人简历"), QStringLiteral("[resume]"), 200);
    addTallRow(body, 5 * kRow + 200, width, QStringLiteral("老师评语"),
               QStringLiteral("[老师评语]"), 200);
    addTallRow(body, 5 * kRow + 400, width, QStringLiteral("单位审批备注"),
               QStringLiteral("[特殊情况备注]"), 200);
    const qreal foot = 5 * kRow + 620;
    body.add(ReportItem::textCell({width - 200, foot, 200, 24}, QStringLiteral("(单位盖章)"))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    body.add(ReportItem::textCell({width - 200, foot + 28, 200, 24}, QStringLiteral("年   月   日"))
                 .aligned(Qt::AlignRight | Qt::AlignVCenter));
    return report;
}

} // namespace zlv

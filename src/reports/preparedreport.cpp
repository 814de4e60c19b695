#include "preparedreport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace zlv {

namespace {

const QString kFormat = QStringLiteral("zlv-prepared-report/1");

QJsonArray rectToJson(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QRectF rectFromJson(const QJsonArray& a) {
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

QJsonObject itemToJson(const PreparedItem& item) {
    QJsonObject o{{QStringLiteral("rect"), rectToJson(item.rect)},
                  {QStringLiteral("text"), item.text},
                  {QStringLiteral("family"), item.font.family},
                  {QStringLiteral("points"), item.font.points},
                  {QStringLiteral("bold"), item.font.bold},
                  {QStringLiteral("align"), int(item.alignment)},
                  {QStringLiteral("frames"), item.frames},
                  {QStringLiteral("wrap"), item.wordWrap}};
    if (item.isPicture())
        o.insert(QStringLiteral("picture"), QString::fromLatin1(item.picture.toBase64()));
    return o;
}

PreparedItem itemFromJson(const QJsonObject& o) {
    PreparedItem item;
    item.rect = rectFromJson(o.value(QStringLiteral("rect")).toArray());
    item.text = o.value(QStringLiteral("text")).toString();
    item.font = {o.value(QStringLiteral("family")).toString(),
                 o.value(QStringLiteral("points")).toDouble(),
                 o.value(QStringLiteral("bold")).toBool()};
    item.alignment = Qt::Alignment(o.value(QStringLiteral("align")).toInt());
    item.frames = o.value(QStringLiteral("frames")).toInt();
    item.wordWrap = o.value(QStringLiteral("wrap")).toBool();
    item.picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
    return item;
}

} // namespace

QStringList PreparedPage::texts() const {
    QStringList result;
    for (const PreparedItem& item : items)
        if (!item.isPicture())
            result << item.text;
    return result;
}

bool PreparedReport::save(const QString& fileName) const {
    QJsonArray pageArray;
    for (const PreparedPage& page : pages) {
        QJsonArray items;
        for (const PreparedItem& item : page.items)
            items << itemToJson(item);
        pageArray << items;
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("width"), pageSize.width()},
                           {QStringLiteral("height"), pageSize.height()},
                           {QStringLiteral("pages"), pageArray}};
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<PreparedReport> PreparedReport::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return std::nullopt;
    PreparedReport report;
    report.title = root.value(QStringLiteral("title")).toString();
    report.pageSize = {root.value(QStringLiteral("width")).toDouble(),
                       root.value(QStringLiteral("height")).toDouble()};
    if (report.pageSize.isEmpty())
        return std::nullopt;
    for (const QJsonValue& pageValue : root.value(QStringLiteral("pages")).toArray()) {
        PreparedPage page;
        for (const QJsonValue& itemValue : pageValue.toArray())
            page.items << itemFromJson(itemValue.toObject());
        report.pages << page;
    }
    return report;
}

} // namespace zlv

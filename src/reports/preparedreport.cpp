/*
 * Turns a prepared report into compact JSON and back, and saves or loads it as a file. Writing
 * goes from report to pages to items, and reading takes the same path in reverse, checking each
 * value before it is used. The helper pairs must stay in step: a key or range changed on the
 * writing side needs the same change on the reading side, or saved reports no longer load. A
 * failed check at any depth returns nullopt, which each caller passes on up to `load()`.
 */
#include "preparedreport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace zlv {

namespace {

// Compared for exact equality on reading, so changing this tag makes all files saved before
// unreadable.
const QString kFormat = QStringLiteral("zlv-prepared-report/1");

QJsonArray rectToJson(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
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
    // The key is written for pictures only; its absence is how the reader recognises a text cell.
    if (item.isPicture())
        o.insert(QStringLiteral("picture"), QString::fromLatin1(item.picture.toBase64()));
    return o;
}

// Report units are screen pixels of a page: anything beyond these is not a report of ours.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxPoints = 1000;
// Limits a stored alignment to the horizontal and vertical flags; other bits in the number make
// the item unreadable.
const int kAlignmentBits = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);

// A missing key gives an undefined value, which is not a double and so fails here. Negative
// numbers pass: -50 is a valid coordinate, 1000001 is not.
bool isCoordinate(const QJsonValue& v) {
    return v.isDouble() && std::abs(v.toDouble()) <= kMaxCoordinate;
}

std::optional<QRectF> rectFromJson(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    // `toArray()` gives an empty array for anything that is not an array, so the size test rejects
    // those as well.
    if (a.size() != 4 || !std::all_of(a.begin(), a.end(), isCoordinate))
        return std::nullopt;
    const QRectF rect(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(),
                      a.at(3).toDouble());
    // The position may be negative, the size may not: [10, 20, -5, 8] is refused, while a width of
    // 0 is accepted.
    if (rect.width() < 0 || rect.height() < 0)
        return std::nullopt;
    return rect;
}

// Bits within mask only; anything else is not a value this program wrote.
std::optional<int> flagsFromJson(const QJsonValue& v, int mask) {
    // `toInt()` gives 0 for a number that is not whole, so 1.5 differs from it and is refused. A
    // negative number such as -1 has bits set outside the mask and fails the last test.
    if (!v.isDouble() || v.toDouble() != v.toInt() || (v.toInt() & ~mask) != 0)
        return std::nullopt;
    return v.toInt();
}

std::optional<PreparedItem> itemFromJson(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const auto rect = rectFromJson(o.value(QStringLiteral("rect")));
    const QJsonValue text = o.value(QStringLiteral("text"));
    const QJsonValue family = o.value(QStringLiteral("family"));
    const QJsonValue points = o.value(QStringLiteral("points"));
    const QJsonValue bold = o.value(QStringLiteral("bold"));
    const auto alignment = flagsFromJson(o.value(QStringLiteral("align")), kAlignmentBits);
    const auto frames = flagsFromJson(o.value(QStringLiteral("frames")), FrameAll);
    const QJsonValue wrap = o.value(QStringLiteral("wrap"));
    const QJsonValue picture = o.value(QStringLiteral("picture"));
    // The reads above never fail by themselves, as a missing key or wrong type only yields an
    // undefined value. This one test decides for all of them, and the optionals may be
    // dereferenced only after it.
    if (!value.isObject() || !rect || !text.isString() || !family.isString() ||
        !points.isDouble() || !(points.toDouble() > 0 && points.toDouble() <= kMaxPoints) ||
        !bold.isBool() || !alignment || !frames || !wrap.isBool() ||
        !(picture.isUndefined() || picture.isString()))
        return std::nullopt;

    PreparedItem item;
    item.rect = *rect;
    item.text = text.toString();
    item.font = {family.toString(), points.toDouble(), bold.toBool()};
    item.alignment = Qt::Alignment(*alignment);
    item.frames = *frames;
    item.wordWrap = wrap.toBool();
    if (picture.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            picture.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A picture key must decode to at least one byte. `isPicture()` goes by non-empty bytes,
        // so an empty picture would silently turn into a text cell.
        if (!decoded || decoded.decoded.isEmpty())
            return std::nullopt;
        item.picture = decoded.decoded;
    }
    return item;
}

} // namespace

// Empty text cells are kept as empty strings; only pictures are left out, so positions in this
// list can differ from those in `items`.
QStringList PreparedPage::texts() const {
    QStringList result;
    for (const PreparedItem& item : items)
        if (!item.isPicture())
            result << item.text;
    return result;
}

QByteArray PreparedReport::toJson() const {
    QJsonArray pageArray;
    for (const PreparedPage& page : pages) {
        QJsonArray items;
        for (const PreparedItem& item : page.items)
            items << itemToJson(item);
        // A page is stored as a bare array of its items, without an object around it.
        pageArray << items;
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("width"), pageSize.width()},
                           {QStringLiteral("height"), pageSize.height()},
                           {QStringLiteral("pages"), pageArray}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<PreparedReport> PreparedReport::fromJson(const QByteArray& json) {
    // All or nothing: one value out of place makes the whole file unreadable, so a damaged or
    // foreign file never shows as a half-drawn report.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonObject root = document.object();
    const QJsonValue title = root.value(QStringLiteral("title"));
    const QJsonValue width = root.value(QStringLiteral("width"));
    const QJsonValue height = root.value(QStringLiteral("height"));
    const QJsonValue pages = root.value(QStringLiteral("pages"));
    // Broken JSON or a root that is not an object leaves `root` empty, so reading the values
    // before this test does no harm.
    if (error.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("format")).toString() != kFormat || !title.isString() ||
        !isCoordinate(width) || !isCoordinate(height) || !pages.isArray())
        return std::nullopt;

    PreparedReport report;
    report.title = title.toString();
    report.pageSize = {width.toDouble(), height.toDouble()};
    // `isCoordinate()` lets zero and negative numbers through; a page needs both sides above zero.
    if (report.pageSize.isEmpty())
        return std::nullopt;
    for (const QJsonValue& pageValue : pages.toArray()) {
        if (!pageValue.isArray())
            return std::nullopt;
        PreparedPage page;
        for (const QJsonValue& itemValue : pageValue.toArray()) {
            std::optional<PreparedItem> item = itemFromJson(itemValue);
            if (!item)
                return std::nullopt;
            page.items << std::move(*item);
        }
        report.pages << std::move(page);
    }
    return report;
}

// QSaveFile writes to a temporary file and replaces the target only in `commit()`, so a failure
// leaves an existing file as it was. `commit()` also returns false after a failed write, which is
// why the result of `write()` is not looked at.
bool PreparedReport::save(const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toJson());
    return file.commit();
}

// A file that cannot be opened and one with unacceptable content both give nullopt; the caller
// cannot tell them apart.
std::optional<PreparedReport> PreparedReport::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromJson(file.readAll());
}

} // namespace zlv

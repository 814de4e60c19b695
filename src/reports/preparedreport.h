#pragma once

#include "reporttemplate.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace zlv {

// One item as it stands on a prepared page: its place on the page in report units and what it
// shows. Pictures carry their JPEG bytes; every other item is a text cell (possibly empty).
struct PreparedItem {
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int frames = NoFrame;
    bool wordWrap = false;
    QByteArray picture;

    bool isPicture() const { return !picture.isEmpty(); }
};

struct PreparedPage {
    QList<PreparedItem> items;

    // The texts of the page's cells, in the order they were placed.
    QStringList texts() const;
};

// A report after preparing: pages of positioned items, ready to draw, print, find in, save and
// load again.
struct PreparedReport {
    QString title;
    QSizeF pageSize = kA4Portrait;
    QList<PreparedPage> pages;
    // Why the report could not be prepared (rows of its dataset could not be read: the engine's
    // message). Such a report has no pages and is never shown; the saved form leaves it out.
    QString failure;

    // Our own file format: a JSON document with a format tag. A file a user was sent may be
    // anything: load() and fromJson() give nothing unless every value is one save() can write.
    QByteArray toJson() const;
    static std::optional<PreparedReport> fromJson(const QByteArray& json);
    bool save(const QString& fileName) const;
    static std::optional<PreparedReport> load(const QString& fileName);
};

} // namespace zlv

#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// The form grid of a one-record report: caption cells beside value cells.
inline constexpr qreal kFormRow = 32;
inline constexpr qreal kFormCaption = 80;

// The one-record report's frame: the title band and the record's band, with the photo from
// `pic` at the top right, three rows high; returns the band, the form goes left of the photo.
ReportBand& addFormBody(ReportTemplate& report, const QString& title);
inline constexpr qreal kFormPhotoWidth = 120;

// A caption cell and its value cell, side by side.
void addFormPair(ReportBand& band, qreal left, qreal top, qreal valueWidth, const QString& caption,
                 const QString& value, qreal height = kFormRow);
// Caption and value pairs sharing the width from `left` evenly.
void addFormRow(ReportBand& band, qreal top, qreal width,
                const QList<std::pair<QString, QString>>& cells);
// A tall row across the width whose caption is written top to bottom.
void addFormTallRow(ReportBand& band, qreal top, qreal width, const QString& caption,
                    const QString& value, qreal height);

// A list report: the title, then one line per record under the column headings.
ReportTemplate recordListReport(const QString& title, const QList<ListColumn>& columns);

} // namespace zlv

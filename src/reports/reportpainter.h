#pragma once

#include "preparedreport.h"

#include <QImage>
#include <QSet>

class QPainter;

namespace zlv {

// Draws a prepared page in report units on any painter (screen, image, PDF, printer); the
// caller scales the painter. Highlighted items (found texts) get a marker behind them.
void paintPage(QPainter& painter, const PreparedPage& page, const QSet<int>& highlighted = {});

// A page as an image at `scale` pixels per report unit, on white.
QImage renderPage(const PreparedReport& report, int page, qreal scale = 1.0);

// Writes every page to a PDF file of the report's page size.
bool writePdf(const PreparedReport& report, const QString& fileName);

} // namespace zlv

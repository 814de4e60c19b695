/*
 * Fills a report template with records and spreads the result over pages. The work runs once, from
 * top to bottom: a page is opened with its heading bands, data bands are placed record by record,
 * and a full page is closed with its footer before the next one is opened. A running vertical
 * position and the last page in the list are the shared state, so bands land in the order in which
 * they are placed. Values are read from the dataset by row number and turned into text or picture
 * data on the way.
 */
#include "reportpreparer.h"

#include "reportexpression.h"
#include "store/dataset.h"

#include <QHash>
#include <QRegularExpression>

namespace zlv {

namespace {

class Preparer {
public:
    // The template and the dataset are kept by reference and pointer, so both must outlive the
    // run. An inactive dataset is treated like none at all. The footer height is taken once here
    // because pageBottom needs it for each row.
    Preparer(const ReportTemplate& report, const Dataset* master, const QDate& printDate)
        : m_report(report)
        , m_master(master && master->isActive() ? master : nullptr)
        , m_printDate(printDate) {
        m_prepared.title = report.title;
        m_prepared.pageSize = report.pageSize;
        const ReportBand* footer = report.band(BandKind::PageFooter);
        m_footerHeight = footer ? footer->extent() : 0;
    }

    PreparedReport run() {
        startPage();
        // Several data bands are handled one after the other: the second starts when the first has
        // gone through its rows.
        for (const ReportBand& band : m_report.bands)
            if (band.kind == BandKind::MasterData)
                placeData(band);
        finishPage();
        if (!readable()) { // no half report: its empty rows would look like the data
            m_prepared.pages.clear();
            m_prepared.failure = m_master->readFailure();
        }
        // The result is moved out, so a Preparer is good for a single run.
        return std::move(m_prepared);
    }

private:
    bool readable() const { return !m_master || m_master->readFailure().isEmpty(); }

    qreal pageBottom() const {
        return m_report.pageSize.height() - m_report.margins.bottom() - m_footerHeight;
    }

    // Resets the position and the data flag before placing the headings, which move the position
    // down. The title band belongs to the first page, where the page count is 1.
    void startPage() {
        m_prepared.pages.append(PreparedPage{});
        m_hasDataOnPage = false;
        m_y = m_report.margins.top();
        const int current = m_master ? m_master->recNo() : -1;
        if (m_prepared.pages.size() == 1)
            placeAll(BandKind::ReportTitle, current);
        placeAll(BandKind::PageHeader, current);
        placeAll(BandKind::ColumnHeader, current);
    }

    void finishPage() {
        const ReportBand* footer = m_report.band(BandKind::PageFooter);
        if (!footer)
            return;
        // The footer sits at the foot of the page however little was printed above it; pageBottom
        // has already kept its height free.
        m_y = pageBottom();
        place(*footer, m_master ? m_master->recNo() : -1);
    }

    void placeAll(BandKind kind, int row) {
        for (const ReportBand& band : m_report.bands)
            if (band.kind == kind)
                place(band, row);
    }

    void placeData(const ReportBand& band) {
        if (!m_master)
            return;
        int first = 0;
        int end = m_master->recordCount();
        // With the current record at 4 the range is 4 to 5, so one row is printed. A negative
        // record number gives an empty range.
        if (band.rows == DataRows::Current) {
            first = m_master->recNo();
            end = first < 0 ? first : first + 1;
        }
        const qreal height = band.extent();
        // With the bottom at 1000, a position of 960 and a band of 50, the row would end at 1010
        // and goes to a new page. The data flag stops a band that is too tall from leaving a page
        // of headings alone before it. Reading may fail at any row, so this is asked again before
        // each one.
        for (int row = first; row < end && readable(); ++row) {
            // A band taller than a page still gets a page of its own.
            if (m_y + height > pageBottom() && m_hasDataOnPage) {
                finishPage();
                startPage();
            }
            place(band, row);
            m_hasDataOnPage = true;
        }
    }

    // Item rectangles are relative to the top left corner of their band. The position moves on by
    // the extent, not the nominal height, so items that reach below the band are not overprinted
    // by the next one.
    void place(const ReportBand& band, int row) {
        const QPointF origin(m_report.margins.left(), m_y);
        PreparedPage& page = m_prepared.pages.last();
        for (const ReportItem& item : band.items)
            placeItem(page, item, origin, row);
        m_y += band.extent();
    }

    void placeItem(PreparedPage& page, const ReportItem& item, const QPointF& origin, int row) {
        PreparedItem out;
        out.rect = item.rect.translated(origin);
        out.font = item.font;
        out.alignment = item.alignment;
        out.frames = item.frames;
        out.wordWrap = item.wordWrap;
        switch (item.kind) {
        case ItemKind::Text:
            out.text = substituteFields(item.text, row);
            break;
        case ItemKind::Field:
            out.text = fieldText(item.text, row);
            break;
        case ItemKind::Expression:
            out.text = expressionText(item.text, row);
            break;
        case ItemKind::VerticalText:
            // Splitting at an empty string gives single characters with an empty part at both
            // ends; skipping those avoids blank lines. The text AB becomes A above B.
            out.text = QStringList(item.text.split(QString(), Qt::SkipEmptyParts)).join(u'\n');
            break;
        case ItemKind::PrintDate:
            out.text = item.text + displayValue(m_printDate);
            break;
        case ItemKind::Picture:
            out.picture = fieldValue(item.text, row).toByteArray();
            break;
        case ItemKind::RuledTable:
            // The table adds its own cells, so this case returns before the shared append.
            placeTable(page, item, out);
            return;
        }
        page.items << out;
    }

    // The heading cells, then the empty cells row by row.
    static void placeTable(PreparedPage& page, const ReportItem& table, const PreparedItem& cell) {
        qreal top = cell.rect.top();
        // Row -1 is the heading. Three rows and four columns give 16 items, copies of the given
        // cell with their own rectangle and text, so font, alignment and frames are the same
        // throughout.
        for (int row = -1; row < table.rows; ++row) {
            const qreal height = row < 0 ? table.headingHeight : table.rowHeight;
            qreal left = cell.rect.left();
            for (const TableColumn& column : table.columns) {
                PreparedItem out = cell;
                out.rect = QRectF(left, top, column.width, height);
                out.text = row < 0 ? column.heading : QString();
                page.items << out;
                left += column.width;
            }
            top += height;
        }
    }

    QVariant fieldValue(const QString& field, int row) const {
        if (!m_master || row < 0)
            return {};
        return m_master->valueAt(row, fieldIndex(field));
    }

    QString fieldText(const QString& field, int row) const {
        if (!m_master || row < 0)
            return {};
        return m_master->displayText(row, fieldIndex(field));
    }

    int fieldIndex(const QString& field) const {
        // Names are looked up in the dataset once and remembered for later rows. The cache is
        // mutable because the const reading methods fill it.
        auto it = m_fieldIndexes.constFind(field);
        if (it == m_fieldIndexes.cend())
            it = m_fieldIndexes.insert(field, m_master->fieldIndex(field));
        return *it;
    }

    // Replaces names in square brackets by field texts. In "Class [name]:" the match runs from 6
    // to 12; the text before it, the value and the rest from 12 on are joined. Empty brackets do
    // not match and stay as they are.
    QString substituteFields(const QString& text, int row) const {
        if (!text.contains(u'['))
            return text;
        static const QRegularExpression reference(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString result;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
            result += text.mid(done, m.capturedStart() - done) + fieldText(m.captured(1), row);
            done = m.capturedEnd();
        }
        return result + text.mid(done);
    }

    QString expressionText(const QString& text, int row) const {
        // The parsed expression is kept under its text and evaluated anew for each row. The
        // callback below may add to the field cache but must not add to this one, or the iterator
        // in use could become invalid.
        auto it = m_expressions.constFind(text);
        if (it == m_expressions.cend())
            it = m_expressions.insert(text, ReportExpression(text));
        const std::optional<double> result =
            it->evaluate([&](const QString& field) -> std::optional<double> {
                // No value is returned for an unknown field or one that does not convert to a
                // number.
                if (fieldIndex(field) < 0)
                    return std::nullopt;
                const QVariant v = fieldValue(field, row);
                if (v.isNull())
                    return 0.0; // an empty amount counts as nothing
                bool ok = false;
                const double d = v.toDouble(&ok);
                return ok ? std::optional<double>(d) : std::nullopt;
            });
        // An expression without a result leaves the cell empty instead of printing a zero.
        return result ? displayValue(*result) : QString();
    }

    const ReportTemplate& m_report;
    const Dataset* m_master;
    QDate m_printDate;
    PreparedReport m_prepared;
    qreal m_footerHeight = 0;
    qreal m_y = 0;
    bool m_hasDataOnPage = false;
    mutable QHash<QString, int> m_fieldIndexes;
    mutable QHash<QString, ReportExpression> m_expressions;
};

} // namespace

PreparedReport prepareReport(const ReportTemplate& report, const Dataset* master,
                             const QDate& printDate) {
    return Preparer(report, master, printDate).run();
}

} // namespace zlv

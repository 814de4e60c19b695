#pragma once

#include "preparedreport.h"

#include <QDialog>
#include <QList>
#include <QSet>

class QLabel;
class QScrollArea;

namespace zlv {

struct Services;

// The preview of a prepared report: every page drawn at the chosen zoom, page navigation,
// printing, saving as PDF, saving and loading the prepared report, finding a text, help and
// exit. Windows open it with showReportPreview.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, WholePage, Fixed };

    ReportPreview(Services& services, PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return m_report; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    qreal zoom() const;
    int currentPage() const;
    int pageCount() const { return int(m_report.pages.size()); }
    // Items of a page that the last search found.
    QSet<int> highlighted(int page) const;

    void setZoomMode(ZoomMode mode);
    void setZoom(qreal zoom); // fixed zoom; 1.0 is 100 %
    void zoomIn();
    void zoomOut();
    void goToPage(int page);
    // Highlights every cell holding the text and moves to the first page with one at or after
    // the current page; false when no cell holds it.
    bool findText(const QString& text);
    bool findNext();

    void print();
    void savePdf();
    void saveReport();
    void loadReport();
    void find();
    void showHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageView;
    struct Match {
        int page;
        int item;
    };

    void buildUi();
    void setReport(PreparedReport report);
    void applyZoom();
    void updatePageLabel();
    QString askFileName(const QString& caption, const QString& filter, const QString& suffix);

    Services& m_services;
    PreparedReport m_report;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    qreal m_fixedZoom = 1.0;
    QList<Match> m_matches;
    int m_match = -1;
};

// Opens the preview maximised and modal over `owner`, through the services' modal runner. A
// report that could not be prepared shows its failure in the error box instead.
int showReportPreview(Services& services, QWidget* owner, PreparedReport report);

} // namespace zlv

/*
 * Shows a prepared report in a dialog and lets the user page, zoom, search, print, save and load
 * it. The dialog owns the report, while the inner page view draws from a pointer to it and holds
 * the zoom and the marked cells. The scroll bar is the one record of the current page: navigation
 * sets its value, and the page number is worked out from it again. A new report or zoom changes
 * the size of the view first and then scrolls to a page. Search results are positions in the
 * report's item lists, so they are dropped when the report is replaced.
 */
#include "reportpreview.h"

#include "app/icons.h"
#include "app/services.h"
#include "reportpainter.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace zlv {

namespace {

constexpr int kGap = 16; // around and between pages, in screen pixels
// These limits hold for the fitting zooms as well as for the fixed one, so a tiny window never
// yields a zero or negative scale.
constexpr qreal kMinZoom = 0.1;
constexpr qreal kMaxZoom = 8.0;
constexpr qreal kZoomStep = 1.25;

const QString kCaption = QStringLiteral("提示信息");

} // namespace

// Every page of the report one below the other at the zoom, with the found cells marked.
class ReportPreview::PageView : public QWidget {
public:
    // The view has no report yet after construction. setReport must come before anything that asks
    // for its sizes, since they are read through the pointer.
    explicit PageView(QWidget* parent)
        : QWidget(parent) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
    }

    // The pointer is not owned and must stay valid while the view is in use. The old marks go
    // because their page and item numbers belong to the former report.
    void setReport(const PreparedReport* report) {
        m_report = report;
        m_highlights.clear();
        relayout();
    }

    void setZoom(qreal zoom) {
        m_zoom = zoom;
        relayout();
    }
    qreal zoom() const { return m_zoom; }

    void setHighlights(QHash<int, QSet<int>> highlights) {
        m_highlights = std::move(highlights);
        update();
    }
    QSet<int> highlights(int page) const { return m_highlights.value(page); }

    QSize pageSize() const { return (m_report->pageSize * m_zoom).toSize(); }
    // With pages 1000 pixels high the step is 1016, so the pages start at 16, 1032 and 2048.
    int pageTop(int page) const { return kGap + page * (pageSize().height() + kGap); }
    // The inverse of pageTop, with the border between two pages in the middle of the gap. At a
    // step of 1016, position 2040 gives (2040 - 8) / 1016 = 2. The clamp keeps the result at 0 for
    // a report without pages and at the last page below the end.
    int pageAt(int y) const {
        const int step = pageSize().height() + kGap;
        const int pages = int(m_report->pages.size());
        return std::clamp(step > 0 ? (y - kGap / 2) / step : 0, 0, std::max(0, pages - 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QSize size = pageSize();
        const int left = std::max(kGap, (width() - size.width()) / 2);
        for (int page = 0; page < m_report->pages.size(); ++page) {
            const QRect target(QPoint(left, pageTop(page)), size);
            // A repaint after scrolling often covers a small strip, so pages outside it are
            // skipped.
            if (!target.intersects(event->rect()))
                continue;
            painter.fillRect(target, Qt::white);
            // Without save and restore the shift and scale of one page would add to those of the
            // next.
            painter.save();
            painter.translate(target.topLeft());
            painter.scale(m_zoom, m_zoom);
            paintPage(painter, m_report->pages[page], m_highlights.value(page));
            painter.restore();
        }
    }

private:
    void relayout() {
        const QSize size = pageSize();
        const int pages = int(m_report->pages.size());
        // The scroll area takes its range from this fixed size. Three pages of 1000 pixels need 16
        // + 3 * 1016 = 3064, which includes the gap after the last page.
        setFixedSize(size.width() + 2 * kGap, kGap + pages * (size.height() + kGap));
        update();
    }

    const PreparedReport* m_report = nullptr;
    qreal m_zoom = 1.0;
    QHash<int, QSet<int>> m_highlights; // page -> items
};

ReportPreview::ReportPreview(Services& services, PreparedReport report, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_report(std::move(report)) {
    setWindowTitle(QStringLiteral("报表预览"));
    setSizeGripEnabled(true);
    // The widgets must exist before setReport, which uses the view, the scroll bar and the page
    // label. Moving m_report into the parameter and back lets the first report take the same path
    // as a loaded one.
    buildUi();
    setReport(std::move(m_report));
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildUi() {
    // tool buttons with the caption under the picture: the whole row fits a 1366 pixel screen
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // The slot may be a lambda or a member function, since connect accepts both with this dialog
    // as receiver. Buttons come out in the order of the calls.
    const auto addButton = [&](const QString& caption, const QString& icon, auto slot,
                               const QKeySequence& key = {}) {
        auto* button = new QToolButton(this);
        button->setIcon(programIcon(icon));
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setAccessibleName(caption);
        if (!key.isEmpty())
            button->setShortcut(key);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("整页"), QStringLiteral("zoom-page"),
              [this] { setZoomMode(ZoomMode::WholePage); });
    addButton(QStringLiteral("页宽"), QStringLiteral("zoom-width"),
              [this] { setZoomMode(ZoomMode::FitWidth); });
    addButton(QStringLiteral("100%"), QStringLiteral("zoom-original"), [this] { setZoom(1.0); });
    addButton(QStringLiteral("放大"), QStringLiteral("zoom-in"), &ReportPreview::zoomIn,
              QKeySequence::ZoomIn);
    addButton(QStringLiteral("缩小"), QStringLiteral("zoom-out"), &ReportPreview::zoomOut,
              QKeySequence::ZoomOut);
    bar->addSpacing(12);
    addButton(
        QStringLiteral("首页"), QStringLiteral("first"), [this] { goToPage(0); }, Qt::Key_Home);
    addButton(
        QStringLiteral("上页"), QStringLiteral("previous"), [this] { goToPage(currentPage() - 1); },
        Qt::Key_PageUp);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setAccessibleName(QStringLiteral("页码"));
    bar->addWidget(m_pageLabel);
    addButton(
        QStringLiteral("下页"), QStringLiteral("next"), [this] { goToPage(currentPage() + 1); },
        Qt::Key_PageDown);
    addButton(
        QStringLiteral("末页"), QStringLiteral("last"), [this] { goToPage(pageCount() - 1); },
        Qt::Key_End);
    bar->addSpacing(12);
    addButton(QStringLiteral("打印"), QStringLiteral("print"), &ReportPreview::print,
              QKeySequence::Print);
    addButton(QStringLiteral("存为PDF"), QStringLiteral("pdf"), &ReportPreview::savePdf);
    addButton(QStringLiteral("保存"), QStringLiteral("save"), &ReportPreview::saveReport,
              QKeySequence::Save);
    addButton(QStringLiteral("打开"), QStringLiteral("open"), &ReportPreview::loadReport,
              QKeySequence::Open);
    addButton(QStringLiteral("查找"), QStringLiteral("find"), &ReportPreview::find,
              QKeySequence::Find);
    addButton(QStringLiteral("查找下一个"), QStringLiteral("find-next"), &ReportPreview::findNext,
              QKeySequence::FindNext);
    addButton(QStringLiteral("帮助"), QStringLiteral("help"), &ReportPreview::showHelp,
              QKeySequence::HelpContents);
    bar->addStretch();
    auto* exit = new QPushButton(programIcon(QStringLiteral("exit")), QStringLiteral("退出"), this);
    exit->setAccessibleName(exit->text());
    exit->setDefault(true); // Enter and Esc both leave the preview
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(exit);

    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("报表页面"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The viewport is watched rather than the dialog because its size also changes when a scroll
    // bar appears or goes.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::updatePageLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
}

// The report is moved into the same member, so the address given to the view does not change. The
// matches are cleared with it, as findNext would otherwise index cells of the former report.
void ReportPreview::setReport(PreparedReport report) {
    m_report = std::move(report);
    m_matches.clear();
    m_match = -1;
    m_view->setReport(&m_report);
    applyZoom();
    goToPage(0);
}

qreal ReportPreview::zoom() const {
    return m_view->zoom();
}

int ReportPreview::currentPage() const {
    return m_view->pageAt(m_scroll->verticalScrollBar()->value());
}

QSet<int> ReportPreview::highlighted(int page) const {
    return m_view->highlights(page);
}

void ReportPreview::setZoomMode(ZoomMode mode) {
    // The fixed zoom is left untouched here; applyZoom reads it only in the fixed mode.
    m_zoomMode = mode;
    applyZoom();
}

void ReportPreview::setZoom(qreal zoom) {
    // The value must be stored before the mode is set, because setZoomMode applies it at once.
    m_fixedZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    setZoomMode(ZoomMode::Fixed);
}

void ReportPreview::zoomIn() {
    // The step starts from the zoom on screen, also when a fitting mode chose it. From 1.0 two
    // steps lead to 1.25 and 1.5625, and the mode becomes fixed.
    setZoom(zoom() * kZoomStep);
}

void ReportPreview::zoomOut() {
    setZoom(zoom() / kZoomStep);
}

void ReportPreview::applyZoom() {
    // The page has to be read before the zoom changes: the scroll value belongs to the old page
    // height and would point elsewhere afterwards.
    const int page = currentPage();
    // The gaps that the view puts around a page are taken off, so a page fitted to the width
    // leaves no need for sideways scrolling.
    const QSize area = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const QSizeF paper = m_report.pageSize;
    qreal zoom = m_fixedZoom;
    // A paper of 800 x 1100 in a free area of 800 x 1000 gives 1.0 for the width and about 0.91
    // for the whole page, the smaller of the two ratios. Paper without a size would divide by zero
    // and keeps the fixed zoom.
    if (m_zoomMode != ZoomMode::Fixed && paper.width() > 0 && paper.height() > 0) {
        zoom = area.width() / paper.width();
        if (m_zoomMode == ZoomMode::WholePage)
            zoom = std::min(zoom, area.height() / paper.height());
    }
    m_view->setZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
    goToPage(page);
}

void ReportPreview::goToPage(int page) {
    // Callers may pass one page too few or too many, as the previous and next buttons do at the
    // ends.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Half a gap above the page is the first position that pageAt counts to it.
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - kGap / 2);
    // The scroll bar sends no signal when its value stays the same, yet the page count may have
    // changed, so the label is refreshed here too.
    updatePageLabel();
}

void ReportPreview::updatePageLabel() {
    m_pageLabel->setText(
        QStringLiteral("第 %1 页 / 共 %2 页").arg(currentPage() + 1).arg(pageCount()));
}

// The fitting zooms follow the size of the page area.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoomMode != ZoomMode::Fixed)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

// Matches are collected in page and item order, which both the choice of the first one and
// findNext rely on. An empty text clears the former search and counts as not found.
bool ReportPreview::findText(const QString& text) {
    m_matches.clear();
    m_match = -1;
    QHash<int, QSet<int>> highlights;
    if (!text.isEmpty()) {
        for (int page = 0; page < pageCount(); ++page) {
            const QList<PreparedItem>& items = m_report.pages[page].items;
            for (int item = 0; item < items.size(); ++item)
                if (items[item].text.contains(text, Qt::CaseInsensitive)) {
                    m_matches << Match{page, item};
                    highlights[page].insert(item);
                }
        }
    }
    m_view->setHighlights(std::move(highlights));
    if (m_matches.isEmpty())
        return false;
    const int from = currentPage();
    // Index 0 is the fallback when no match lies at or after the current page. With matches on
    // pages 0, 0 and 3, page 2 leads to index 2 and page 4 back to index 0.
    m_match = 0;
    for (int i = 0; i < m_matches.size(); ++i)
        if (m_matches[i].page >= from) {
            m_match = i;
            break;
        }
    goToPage(m_matches[m_match].page);
    return true;
}

bool ReportPreview::findNext() {
    if (m_matches.isEmpty())
        return false;
    // Moves by page and not by cell, since the cells of a page are marked together. With matches
    // on pages 0, 0 and 3, index 0 skips 1 and goes to 2, and the next call wraps to 0. Reaching
    // index 0 ends the loop even if all matches share one page.
    const int page = m_matches[m_match].page;
    // The next match on a later page, wrapping round to the first.
    do
        m_match = (m_match + 1) % m_matches.size();
    while (m_matches[m_match].page == page && m_match != 0 && m_matches.size() > 1);
    goToPage(m_matches[m_match].page);
    return true;
}

void ReportPreview::find() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("查找"));
    auto* edit = new QLineEdit(&dialog);
    auto* label = new QLabel(QStringLiteral("查找内容："), &dialog);
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* findButton =
        buttons->addButton(QStringLiteral("查找"), QDialogButtonBox::AcceptRole);
    findButton->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(label, edit);
    form->addRow(buttons);
    // Cancelling or leaving the field empty keeps the former search and its marks.
    if (m_services.modals.exec(dialog) != QDialog::Accepted || edit->text().isEmpty())
        return;
    if (!findText(edit->text()))
        m_services.messages.info(this, QStringLiteral("用户您好：没有找到“%1”。").arg(edit->text()),
                                 kCaption);
}

void ReportPreview::showHelp() {
    m_services.messages.info(
        this,
        QStringLiteral("整页、页宽、100%、放大、缩小：改变显示比例；\n"
                       "首页、上页、下页、末页（Home、PageUp、PageDown、End）：翻页；\n"
                       "打印：选择打印机后打印；存为PDF：把报表写成PDF文件；\n"
                       "保存、打开：保存或打开已生成的报表文件；\n"
                       "查找（Ctrl+F）、查找下一个（F3）：查找并标出含有该文字的单元格；\n"
                       "退出（Esc）：关闭预览。"),
        QStringLiteral("帮助"));
}

// An empty result means the user cancelled. The name "list" becomes "list.pdf" for the suffix pdf,
// while a name that already has a suffix is kept as typed.
QString ReportPreview::askFileName(const QString& caption, const QString& filter,
                                   const QString& suffix) {
    QString fileName = m_services.files.saveFileName(this, caption, QString(), filter);
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + suffix;
    return fileName;
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    // The full page puts the origin at the corner of the paper; the margins are already part of
    // the item positions.
    printer.setFullPage(true);
    printer.setPageSize(
        QPageSize(m_report.pageSize * (25.4 / kReportUnitsPerInch), QPageSize::Millimeter));
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (m_services.modals.exec(dialog) != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The printer counts pages from 1 and reports 0 when no range was chosen. A range of 2 to 3
    // becomes the indexes 1 and 2, and 0 stands for the first or last page.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? printer.toPage() - 1 : pageCount() - 1;
    // The resolution is read after the dialog, where another printer may have been chosen.
    const qreal scale = printer.resolution() / kReportUnitsPerInch;
    for (int page = first; page <= last && page < pageCount(); ++page) {
        if (page > first)
            printer.newPage();
        // The scale is set afresh for each page, as scaling multiplies what the painter already
        // has.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, m_report.pages[page]);
        painter.restore();
    }
    painter.end();
}

void ReportPreview::savePdf() {
    const QString fileName = askFileName(QStringLiteral("存为PDF"),
                                         QStringLiteral("PDF文件(*.pdf)"), QStringLiteral("pdf"));
    if (!fileName.isEmpty() && !writePdf(m_report, fileName))
        m_services.messages.info(this, QStringLiteral("用户您好：无法写入文件“%1”！").arg(fileName),
                                 kCaption);
}

void ReportPreview::saveReport() {
    const QString fileName = askFileName(QStringLiteral("保存报表"),
                                         QStringLiteral("报表文件(*.zrp)"), QStringLiteral("zrp"));
    if (!fileName.isEmpty() && !m_report.save(fileName))
        m_services.messages.info(this, QStringLiteral("用户您好：无法写入文件“%1”！").arg(fileName),
                                 kCaption);
}

void ReportPreview::loadReport() {
    const QString fileName = m_services.files.openFileName(
        this, QStringLiteral("打开报表"), QString(), QStringLiteral("报表文件(*.zrp)"));
    if (fileName.isEmpty())
        return;
    // The file is loaded into a separate object first, so the report on screen stays when it
    // cannot be opened.
    std::optional<PreparedReport> loaded = PreparedReport::load(fileName);
    if (!loaded) {
        m_services.messages.info(
            this, QStringLiteral("用户您好：“%1”不是可以打开的报表文件！").arg(fileName), kCaption);
        return;
    }
    setReport(std::move(*loaded));
}

int showReportPreview(Services& services, QWidget* owner, PreparedReport report) {
    // A failed report has no pages to show, so the caller gets the same result as for a dismissed
    // dialog.
    if (!report.failure.isEmpty()) {
        services.messages.error(owner, report.failure);
        return QDialog::Rejected;
    }
    ReportPreview preview(services, std::move(report), owner);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    return services.modals.exec(preview);
}

} // namespace zlv

#pragma once

#include "comments/phraselisteditor.h"
#include "lists/categorylists.h"
#include "recordsearch.h"
#include "reports/reporttemplate.h"
#include "store/dataset.h"
#include "widgets/datasetmodel.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace zlv {

struct AppContext;
class DataGrid;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbNavigator;
class DbPhoto;
class RecordBasicPage;
class StatusPanel;

// What differs between the student and the staff window's frame.
struct RecordWindowSetup {
    QString caption;
    Dataset* records = nullptr;
    QString table;                 // searched and listed whole by "显示全部"
    QList<GridColumn> listColumns; // the name list on the left
    QString listName;
    int listSortColumn = 0; // sorted on it, descending, after every search
    QString printCurrentText;
    QString printAllText;
    QString exportText;
    QList<SearchField> searchFields;
    std::function<ReportTemplate()> recordReport;
    std::function<ReportTemplate()> listReport;
    QString clearPhotoText;            // the photo menu's command that empties it
    bool storeEditOnExit = false;      // "退出" stores the record; otherwise it is let go
    bool showAllOnFieldChoice = false; // choosing a search field lists every record at once
};

// The frame of a records window: the top bar with print and export menus and the search, the
// name list under "显示全部", the page control, the record navigator and a status bar; and the
// commands they share (search, show all, photo, reports, export, exit). A subclass adds the
// pages and wires their boxes with the helpers below.
class RecordWindow : public QDialog {
    Q_OBJECT
public:
    // Commands.
    void search();
    void showAll();
    void loadPhoto();
    void clearPhoto();
    void printCurrentRecord();
    void printAllRecords();
    void exportToSpreadsheet();
    void reject() override; // "退出" and Esc

    // Moves the records to this row when the window is first shown (the row picked in the
    // query centre); failures are ignored.
    void showRecordWhenShown(Dataset::Bookmark row) { m_rowToShow = row; }

protected:
    RecordWindow(AppContext& context, RecordWindowSetup setup, QWidget* parent);

    // Wires the first page: the native-place and address lists, the photo and the export grid.
    void wireBasicPage(RecordBasicPage* page);
    // The index of the page shown.
    int currentPage() const;
    // The photo box shows the record's `pic`; administrators load and clear it.
    void attachPhoto(DbPhoto* photo);
    void setExportGrid(DataGrid* grid) { m_exportGrid = grid; }
    // A lookup list puts the record into edit state and reopens its list on drop-down, and
    // opens its list editor from the ellipsis.
    void wireLookup(DbLookupCombo* box, Dataset* list, CategoryList editor);
    // A phrase box renews its entries from its list file at every drop-down; the ellipsis
    // opens the list's editor.
    void wirePhraseBox(DbComboBox* box, QToolButton* ellipsis, const QString& list,
                       PhraseListEditor::Kind editor);
    // Others than administrators browse and search only.
    void lockForOthers(const QList<QWidget*>& changing);
    void editRecord();
    void sortRecordList();

    // Runs at the first show, before the records are opened.
    virtual void firstShown() {}

    void showEvent(QShowEvent* event) override;

    AppContext& m_context;
    Dataset* m_records;
    // The frame's pieces, for the subclass's pages and commands.
    QTabWidget* m_pages = nullptr;
    QComboBox* m_searchFieldBox = nullptr;
    QComboBox* m_searchValueBox = nullptr;
    StatusPanel* m_searchStatus = nullptr; // the search result line
    DbNavigator* m_navigator = nullptr;
    QStatusBar* m_statusBar = nullptr;
    DataGrid* m_recordList = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_exportButton = nullptr;

private:
    QWidget* buildTopBar();
    QWidget* buildRecordList();
    void fillSearchChoices();
    void showPhoto();

    RecordWindowSetup m_setup;
    DbPhoto* m_photo = nullptr;
    DataGrid* m_exportGrid = nullptr;
    std::optional<Dataset::Bookmark> m_rowToShow;
    bool m_shown = false;
};

} // namespace zlv

#pragma once

#include "swipesearch.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zlv {

struct AppContext;
struct TerminalWindowKind;
class DataGrid;
class Dataset;

// The second page: search boxes, the time range, the listing grid, show all, export and the
// two reports.
class SwipeInfoPage : public QWidget {
    Q_OBJECT
public:
    SwipeInfoPage(AppContext& context, const TerminalWindowKind& kind, QWidget* parent = nullptr);

    QLineEdit* searchBox(int index) const { return m_boxes.at(index); }
    QCheckBox* exactMatch() const { return m_exact; }
    QCheckBox* fromTicked() const { return m_fromTicked; }
    QCheckBox* toTicked() const { return m_toTicked; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QPushButton* button(const QString& caption) const;
    QMenu* printMenu() const { return m_menu; }
    DataGrid* grid() const { return m_grid; }

    void search();
    void showAll();
    void exportGrid();
    void printList();      // also the print menu
    void printSignSheet(); // N2Click

Q_SIGNALS:
    void statusText(const QString& text);
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override; // TabSheet2Show

private:
    SwipeCriteria criteria() const;
    QVariantList swipeAt(int row) const; // what tells the listing's swipes apart

    AppContext& m_context;
    const TerminalWindowKind& m_kind;
    Dataset* m_listing;
    QList<QLineEdit*> m_boxes;
    QCheckBox* m_exact;
    QCheckBox* m_fromTicked;
    QCheckBox* m_toTicked;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QList<QPushButton*> m_buttons;
    QMenu* m_menu;
    DataGrid* m_grid;
};

} // namespace zlv

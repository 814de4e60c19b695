#pragma once

#include "querysearch.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zlv {

struct AppContext;
class DataGrid;
class Dataset;

// One page of the query window, configured by its setup: the criteria boxes, "精确匹配  ", the
// date range, the buttons, the result line and the grid over the page's shared dataset.
class QueryPage : public QWidget {
    Q_OBJECT
public:
    QueryPage(AppContext& context, const QueryPageSetup& setup, QWidget* parent = nullptr);

    const QueryPageSetup& setup() const { return m_setup; }
    Dataset* dataset() const { return m_dataset; }

    // The criteria box with that label: a QLineEdit or an editable QComboBox.
    QWidget* box(const QString& label) const;
    QString boxText(int index) const;
    void setBoxText(const QString& label, const QString& text);
    QCheckBox* exactMatch() const { return m_exact; }
    QRadioButton* rangeChoice(int index) const { return m_rangeChoices.value(index); }
    QCheckBox* fromTicked() const { return m_fromTicked; }
    QCheckBox* toTicked() const { return m_toTicked; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QPushButton* button(const QString& caption) const;
    QLabel* resultLine() const { return m_resultLine; }
    DataGrid* grid() const { return m_grid; }

    QueryInput input() const;
    // Replaces the dataset's statement by the search and opens it; a failure is shown in the
    // error box and leaves the dataset closed and the result line as it was.
    void search();
    // Empties the text boxes and lists (the amounts too when asked) and unticks both pickers.
    void clearCriteria(bool amounts);
    // Empties the result line and closes the dataset.
    void clearResult();

Q_SIGNALS:
    void clearRequested();
    void closeRequested();
    void printRequested();
    void recordChosen(); // a double-click on a row

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Range column, dates (today) and their ticks as the page starts.
    void setUpRange();
    QWidget* buildCriteria();
    QWidget* buildRange();
    QWidget* makeBox(const CriteriaBox& box);

    AppContext& m_context;
    const QueryPageSetup& m_setup;
    Dataset* m_dataset;
    QList<QWidget*> m_boxes;
    QCheckBox* m_exact = nullptr;
    QList<QRadioButton*> m_rangeChoices;
    QCheckBox* m_fromTicked = nullptr;
    QCheckBox* m_toTicked = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QList<QPushButton*> m_buttons;
    QLabel* m_resultLine = nullptr;
    DataGrid* m_grid = nullptr;
};

} // namespace zlv

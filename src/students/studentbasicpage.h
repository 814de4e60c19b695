#pragma once

#include <QWidget>

class QGroupBox;
class QGridLayout;
class QToolButton;

namespace zlv {

class DataGrid;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbPhoto;
class DataModule;

// Page "基本信息" of the student window: the required group with the three key boxes and the
// photo, the hidden export grid, and the detail group with its choice lists.
class StudentBasicPage : public QWidget {
    Q_OBJECT
public:
    StudentBasicPage(DataModule& dm, QWidget* parent = nullptr);

    DbEdit* stuidBox = nullptr;
    DbEdit* nameBox = nullptr;
    DbEdit* perIdBox = nullptr;
    DbEdit* perCardBox = nullptr;
    DbPhoto* photo = nullptr;
    DataGrid* exportGrid = nullptr;
    QGroupBox* requiredGroup = nullptr;
    QGroupBox* detailGroup = nullptr;
    DbLookupCombo* nationBox = nullptr;
    DbLookupCombo* classBox = nullptr;
    DbLookupCombo* dutyBox = nullptr;
    DbComboBox* nativePlaceBox = nullptr;
    DbComboBox* addressBox = nullptr;
    QToolButton* nativePlaceEllipsis = nullptr;
    QToolButton* addressEllipsis = nullptr;

private:
    QGroupBox* buildRequiredGroup(DataModule& dm);
    QGroupBox* buildDetailGroup(DataModule& dm);
};

// Adds a caption and its box to a grid, the caption being the box's label and accessible name.
void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box,
                  int span = 1);

} // namespace zlv

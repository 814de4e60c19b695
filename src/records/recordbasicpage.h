#pragma once

#include "widgets/datasetmodel.h"

#include <QWidget>

class QGroupBox;
class QToolButton;

namespace zlv {

class CaptionedGrid;
class DataGrid;
class DbComboBox;
class DbEdit;
class DbPhoto;

// What a record's first page holds besides its detail boxes.
struct RecordBasicPageSetup {
    // Captions and columns of the number, name, card ID number and card number boxes.
    QList<std::pair<QString, QString>> keyBoxes;
    QList<GridColumn> exportColumns;
    QString nativePlaceColumn;
    QStringList nativePlaceChoices; // until the list file is first read
    QString addressColumn;
};

// Page "基本信息" of a record window: the group " 必填信息 " with the key boxes and the photo,
// the hidden export grid, and the group " 详细信息 " whose boxes the subclass adds, among them
// the native-place and address boxes with their ellipsis buttons built here.
class RecordBasicPage : public QWidget {
    Q_OBJECT
public:
    RecordBasicPage(Dataset* records, const RecordBasicPageSetup& setup, QWidget* parent = nullptr);
    ~RecordBasicPage() override;

    DbEdit* numberBox = nullptr;
    DbEdit* nameBox = nullptr;
    DbEdit* cardIdBox = nullptr;
    DbEdit* cardBox = nullptr;
    DbPhoto* photo = nullptr;
    DataGrid* exportGrid = nullptr;
    QGroupBox* requiredGroup = nullptr;
    QGroupBox* detailGroup = nullptr;
    DbComboBox* nativePlaceBox = nullptr;
    DbComboBox* addressBox = nullptr;
    QToolButton* nativePlaceEllipsis = nullptr;
    QToolButton* addressEllipsis = nullptr;

protected:
    // The detail group's grid; the subclass adds its boxes and finishes it.
    CaptionedGrid& details() { return *m_details; }
    QWidget* nativePlaceWithEllipsis() const { return m_nativePlaceHolder; }
    QWidget* addressWithEllipsis() const { return m_addressHolder; }

private:
    std::unique_ptr<CaptionedGrid> m_details;
    QWidget* m_nativePlaceHolder = nullptr;
    QWidget* m_addressHolder = nullptr;
};

} // namespace zlv

/*
 * Builds the widgets a record's first page starts with and leaves the detail grid open: the
 * subclass places the two ellipsis holders through details() and then finishes that grid.
 */
#include "recordbasicpage.h"

#include "recordform.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"

#include <QVBoxLayout>

namespace zlv {

RecordBasicPage::RecordBasicPage(Dataset* records, const RecordBasicPageSetup& setup,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* keys = new KeyBoxesGroup(records, setup.keyBoxes);
    requiredGroup = keys;
    // Positions follow setup.keyBoxes; value() gives null for an entry that is not there.
    numberBox = keys->boxes.value(0);
    nameBox = keys->boxes.value(1);
    cardIdBox = keys->boxes.value(2);
    cardBox = keys->boxes.value(3);
    photo = keys->photo;
    // Qualified because the member exportGrid hides the function of that name.
    exportGrid = zlv::exportGrid(records, setup.exportColumns, keys);

    detailGroup = new QGroupBox(QStringLiteral(" 详细信息 "));
    m_details = std::make_unique<CaptionedGrid>(detailGroup);
    nativePlaceBox = new DbComboBox(records, setup.nativePlaceColumn, setup.nativePlaceChoices);
    addressBox = new DbComboBox(records, setup.addressColumn);
    m_nativePlaceHolder = withEllipsis(nativePlaceBox, &nativePlaceEllipsis);
    m_addressHolder = withEllipsis(addressBox, &addressEllipsis);
    layout->addWidget(requiredGroup);
    layout->addWidget(detailGroup, 1);
}

// Defined here, where recordform.h makes CaptionedGrid complete, as the unique_ptr needs to delete
// it.
RecordBasicPage::~RecordBasicPage() = default;

} // namespace zlv

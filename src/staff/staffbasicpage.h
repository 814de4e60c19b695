#pragma once

#include "records/recordbasicpage.h"

namespace zlv {

class DataModule;
class DbLookupCombo;

// Page "基本信息" of the staff window, with the nation and staff duty lists among its detail
// boxes.
class StaffBasicPage : public RecordBasicPage {
    Q_OBJECT
public:
    StaffBasicPage(DataModule& dm, QWidget* parent = nullptr);

    DbLookupCombo* nationBox = nullptr;
    DbLookupCombo* dutyBox = nullptr;
};

} // namespace zlv

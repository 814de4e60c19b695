#pragma once

#include "records/recordbasicpage.h"

namespace zlv {

class DataModule;
class DbLookupCombo;

// Page "基本信息" of the student window, with the class, class duty and nation lists among its
// detail boxes.
class StudentBasicPage : public RecordBasicPage {
    Q_OBJECT
public:
    StudentBasicPage(DataModule& dm, QWidget* parent = nullptr);

    DbEdit* stuidBox;
    DbEdit* perIdBox;
    DbEdit* perCardBox;
    DbLookupCombo* nationBox = nullptr;
    DbLookupCombo* classBox = nullptr;
    DbLookupCombo* dutyBox = nullptr;
};

} // namespace zlv

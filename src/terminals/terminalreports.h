#pragma once

#include "reports/reporttemplate.h"

namespace zlv {

// "查询查询信息表" of the pick-up window: one line per swipe of aqinfo.
ReportTemplate kaoqinformList();
// "查询考勤信息表" of the staff attendance window: one line per swipe of aqtinfo.
ReportTemplate teachkqformList();
// "未带卡签到报表" of the staff attendance window: the pick-up window's blank sheet with the
// staff title and headings.
ReportTemplate teachkqformSignSheet();

} // namespace zlv

/*
 * Maps each page of the student window to its caption and to the detail dataset behind it, if it
 * has one.
 */
#include "studentpages.h"

#include "store/datamodule.h"

namespace zlv {

QString studentPageCaption(StudentPage page) {
    switch (page) {
    case StudentPage::Basic:
        return QStringLiteral("基本信息");
    case StudentPage::StatusChanges:
        return QStringLiteral("学籍变更");
    case StudentPage::Awards:
        return QStringLiteral("奖惩情况");
    case StudentPage::Comments:
        return QStringLiteral("老师评语");
    case StudentPage::Resume:
        return QStringLiteral("学生简介");
    case StudentPage::Fees:
        return QStringLiteral("收费信息");
    case StudentPage::Tracking:
        return QStringLiteral("教学跟踪");
    }
    // Reached only by a value that is no enumerator. Without a default case, compilers can warn
    // when a new page is not handled.
    return {};
}

Dataset* detailDatasetOf(DataModule& dm, StudentPage page) {
    switch (page) {
    case StudentPage::StatusChanges:
        return dm.students.statusChanges;
    case StudentPage::Awards:
        return dm.students.awards;
    case StudentPage::Fees:
        return dm.students.fees;
    case StudentPage::Tracking:
        return dm.students.teachingNotes;
    // These pages are listed by name, not left to a default, so a new page calls for a decision
    // here. StudentRules hands this mapping to its record rules.
    case StudentPage::Basic:
    case StudentPage::Comments:
    case StudentPage::Resume:
        break;
    }
    return nullptr;
}

} // namespace zlv

/*
 * Maps a staff page to its tab caption and to the detail dataset behind it.
 */
#include "staffpages.h"

#include "store/datamodule.h"

#include <QStringList>

namespace zlv {

QString staffPageCaption(StaffPage page) {
    // Must keep the order of StaffPage, whose value is the index; a value beyond the list yields
    // an empty caption.
    static const QStringList captions{QStringLiteral("基本信息"), QStringLiteral("工作经历"),
                                      QStringLiteral("奖惩情况"), QStringLiteral("论文著作"),
                                      QStringLiteral("个人简介")};
    return captions.value(int(page));
}

Dataset* staffDetailOf(DataModule& dm, StaffPage page) {
    if (page == StaffPage::WorkHistory)
        return dm.staff.workHistory;
    return page == StaffPage::Awards ? dm.staff.awards : nullptr;
}

} // namespace zlv

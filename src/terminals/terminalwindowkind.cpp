/*
 * Builds the two descriptions that turn the one window class into the pick-up window or the staff
 * attendance window. Each factory fills a new TerminalWindowKind with texts, the swipe table, the
 * search and the grids, and names datasets by member pointer and reports by function, so neither a
 * store nor a finished report is needed at that point. The grid columns carry no width of their
 * own yet; fitted() works it out from their headings once the font metrics are known.
 */
#include "terminalwindowkind.h"

#include "store/datamodule.h"
#include "store/listingstatements.h"
#include "terminals/attendancelistreport.h"
#include "terminals/attendancesignsheet.h"
#include "terminals/pickuplistreport.h"
#include "terminals/pickupsignsheet.h"

namespace zlv {
namespace {

// The title falls back to the field name, so column("性别") reads the field 性别 and shows the same
// word as its heading. Fields with Latin names are given a title of their own.
GridColumn column(const char* field, const char* title = nullptr) {
    const QString name = QString::fromUtf8(field);
    return {name, title ? QString::fromUtf8(title) : name};
}

// Room for the sort indicator and the cell's padding beside the text.
constexpr int kColumnPadding = 28;

} // namespace

// Works on its own copy of the list, so the caller's columns keep their widths and the result has
// to be taken from the return value. With a heading 60 pixels wide the column becomes 60 + 28 = 88
// pixels.
QList<GridColumn> TerminalWindowKind::fitted(QList<GridColumn> columns, const QString& timeField,
                                             const QFontMetrics& metrics) {
    for (GridColumn& column : columns) {
        int width = metrics.horizontalAdvance(column.title);
        // The values of this column are longer than a usual heading, so a sample of 19 characters
        // sets the least width; a still wider heading wins. The field name must match exactly.
        if (column.field == timeField)
            width =
                std::max(width, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")));
        column.width = width + kColumnPadding;
    }
    return columns;
}

// The window code reads the same members whichever kind it gets, so a member set here needs its
// counterpart in attendance(). The two dataset pointers have no default value and must be set
// before a kind is used.
TerminalWindowKind TerminalWindowKind::pickUp() {
    TerminalWindowKind kind;
    kind.objectName = QStringLiteral("pickUpWindow");
    kind.caption = QStringLiteral("幼儿接送信息管理");
    kind.devicePageTitle = QStringLiteral("接送设备设置");
    kind.infoPageTitle = QStringLiteral("  接送信息  ");
    kind.listMenuItem = QStringLiteral("查询查询信息表");
    kind.linkSection = QStringLiteral("pickupterminal");
    kind.terminalNumberName = QStringLiteral("接送设备机器号");
    kind.table = SwipeTable::pickUp();
    // A pointer to a member, not to a dataset: it yields the dataset only when applied to a
    // TerminalStore object.
    kind.listing = &TerminalStore::pickUpListing;
    kind.swipeDataset = &TerminalStore::pickUpSwipes;
    kind.search.base = pickUpListing();
    // The search names its columns with the prefixes a. and b., which must agree with the base
    // listing, while the grids below use the bare field names.
    kind.search.timeColumn = QStringLiteral("a.b");
    kind.search.boxes = {{QStringLiteral("学号   "), QStringLiteral("b.stuid")},
                         {QStringLiteral("姓名    "), QStringLiteral("b.name")},
                         {QStringLiteral("班级   "), QStringLiteral("b.所在班级")},
                         {QStringLiteral("接送卡号   "), QStringLiteral("a.c")},
                         {QStringLiteral("接送卡ID号    "), QStringLiteral("b.per_id")}};
    // Each of the five boxes stands here once by its index, with the card ID box (4) before the
    // others. A box added or removed above changes this list too.
    kind.search.conditionOrder = {4, 0, 1, 2, 3};
    kind.deviceGrid = {column("name", "被接学生"), column("性别"),     column("b", "刷卡时间"),
                       column("stuid", "学号"),    column("所在班级"), column("c", "接送卡号"),
                       column("d", "刷卡机号")};
    kind.deviceGridName = QStringLiteral("接送刷卡记录");
    // Unlike the device grid, this one shows the card ID and leaves out the terminal number; the
    // export takes its columns from here too.
    kind.infoGrid = {column("name", "被接学生"), column("性别"),     column("b", "刷卡时间"),
                     column("stuid", "学号"),    column("所在班级"), column("per_id", "接送卡ID号"),
                     column("c", "接送卡号")};
    kind.texts = OperationTexts::pickUp();
    // The function itself is stored, not its result, so a template is built each time the member
    // is called.
    kind.listReport = pickUpListReport;
    kind.signSheet = pickUpSignSheetReport;
    return kind;
}

TerminalWindowKind TerminalWindowKind::attendance() {
    TerminalWindowKind kind;
    kind.objectName = QStringLiteral("staffAttendanceWindow");
    kind.caption = QStringLiteral("教工考勤信息管理");
    kind.devicePageTitle = QStringLiteral("考勤设备设置");
    kind.infoPageTitle = QStringLiteral("  考勤信息  ");
    kind.listMenuItem = QStringLiteral("查询考勤信息表");
    kind.linkSection = QStringLiteral("staffterminal");
    kind.terminalNumberName = QStringLiteral("考勤设备机器号");
    kind.table = SwipeTable::attendance();
    kind.listing = &TerminalStore::attendanceListing;
    kind.swipeDataset = &TerminalStore::staffSwipes;
    kind.search.base = attendanceListing();
    // The attendance listing has its swipe time in hhmmss, where the pick-up listing has it in b;
    // the grids here use the same name without the prefix.
    kind.search.timeColumn = QStringLiteral("a.hhmmss");
    kind.search.boxes = {{QStringLiteral("教工编号   "), QStringLiteral("b.teachid")},
                         {QStringLiteral("姓名    "), QStringLiteral("b.name")},
                         {QStringLiteral("职务   "), QStringLiteral("b.duty")},
                         {QStringLiteral("考勤卡号   "), QStringLiteral("a.cardnum")},
                         {QStringLiteral("考勤卡ID号    "), QStringLiteral("b.kqid")}};
    kind.search.conditionOrder = {4, 0, 1, 2, 3};
    kind.deviceGrid = {column("name", "姓名"),        column("sex", "性别"),
                       column("hhmmss", "考勤时间"),  column("cardnum", "考勤卡号"),
                       column("teachid", "教工编号"), column("duty", "职务"),
                       column("eqipnum", "刷卡机号")};
    kind.deviceGridName = QStringLiteral("考勤刷卡记录");
    kind.infoGrid = {column("name", "姓名"),       column("sex", "性别"),
                     column("hhmmss", "考勤时间"), column("teachid", "教工编号"),
                     column("duty", "职务"),       column("kqid", "考勤卡ID号"),
                     column("cardnum", "考勤卡号")};
    kind.texts = OperationTexts::attendance();
    kind.listReport = attendanceListReport;
    kind.signSheet = attendanceSignSheetReport;
    return kind;
}

} // namespace zlv

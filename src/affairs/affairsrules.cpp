/*
 * Puts the checks for notices, weekly menus and contacts on the datasets themselves, so they do
 * not depend on each window remembering them. attach() creates the rules object and installs its
 * methods as before-post and before-delete hooks, and of() gets that object back for a window. A
 * hook's result says whether the operation may go on, and its message appears over the current
 * owner window.
 */
#include "affairsrules.h"

#include "app/attachedrules.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/dataset.h"

namespace zlv {

namespace affairsmsg {
QString menuDatesRequired() {
    return QStringLiteral("用户你好：\r\r开始日期和结束日期不能为空   ");
}
QString menuDeleteQuestion() {
    return QStringLiteral("用户你好：\r\r您确定要删除当前记录吗？   ");
}
QString noticeDeleteQuestion() {
    return QStringLiteral("您确定要删除当前记录吗？！");
}
QString contactNameRequired() {
    return QStringLiteral("用户你好：\r\r对不起，必填信息不能为空！  ");
}
} // namespace affairsmsg

namespace {
const QString kInfoCaption = QStringLiteral("提示信息");
const QString kWarningCaption = QStringLiteral("警告");
} // namespace

AffairsRules::AffairsRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_messages(messages) {
    setObjectName(QStringLiteral("affairsRules"));
}

AffairsRules& AffairsRules::attach(DataModule& dm, MessageService& messages) {
    // The hooks capture this plain pointer, so the rules must exist as long as a hook can run;
    // their parent dm owns them.
    auto* rules = new AffairsRules(dm, messages);
    dm.affairs.notices->setBeforeDelete(
        [rules](Dataset& ds) { return rules->beforeNoticeDelete(ds); });
    dm.affairs.weeklyMenus->setBeforePost(
        [rules](Dataset& ds) { return rules->beforeMenuPost(ds); });
    dm.affairs.weeklyMenus->setBeforeDelete(
        [rules](Dataset& ds) { return rules->beforeMenuDelete(ds); });
    dm.affairs.addressBook->setBeforePost(
        [rules](Dataset& ds) { return rules->beforeContactPost(ds); });
    return *rules;
}

AffairsRules& AffairsRules::of(DataModule& dm) {
    return attachedRules<AffairsRules>(dm);
}

// The user's answer is the result. m_owner clears itself when its window is destroyed, so the
// question never gets a dangling parent.
bool AffairsRules::beforeNoticeDelete(Dataset&) {
    return m_messages.askYesNo(m_owner, affairsmsg::noticeDeleteQuestion(), kWarningCaption,
                               QMessageBox::Warning);
}

bool AffairsRules::beforeMenuPost(Dataset& menus) {
    if (menuHasBothDates(menus))
        return true;
    m_messages.warning(m_owner, affairsmsg::menuDatesRequired(), kInfoCaption);
    return false;
}

bool AffairsRules::beforeMenuDelete(Dataset&) {
    return m_messages.askYesNo(m_owner, affairsmsg::menuDeleteQuestion(), kWarningCaption,
                               QMessageBox::Warning);
}

bool AffairsRules::beforeContactPost(Dataset& contacts) {
    // A null value converts to an empty string, so a name never filled in is refused like an
    // emptied one.
    if (!contacts.value(QStringLiteral("name")).toString().isEmpty())
        return true;
    m_messages.info(m_owner, affairsmsg::contactNameRequired(), kInfoCaption);
    return false;
}

// Tests only that both dates are set; it does not compare them with each other.
bool menuHasBothDates(const Dataset& menus) {
    return !menus.value(QStringLiteral("setday")).isNull() &&
           !menus.value(QStringLiteral("endday")).isNull();
}

} // namespace zlv

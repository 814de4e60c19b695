/*
 * Sets up the checks and side effects of storing staff records and hooks them to the staff
 * dataset. The general RecordRules does the work from a setup made here; the dataset calls it
 * before an insert, a post and a delete, and it turns to the open staff window, or to an empty
 * substitute when none is registered. `attach` must run before a staff window is built, since its
 * constructor looks the rules up with `of`.
 */
#include "staffrules.h"

#include "app/attachedrules.h"
#include "staffpages.h"
#include "store/datamodule.h"
#include "store/dataset.h"

namespace zlv {
namespace {

// Copies dataset pointers out of `dm`, so these must be set before the rules are attached.
RecordRulesSetup staffRecordRules(DataModule& dm) {
    const QString teachid = QStringLiteral("teachid");
    const QString kqid = QStringLiteral("kqid");
    const QString kqnum = QStringLiteral("kqnum");
    RecordRulesSetup setup;
    setup.table = QStringLiteral("teacherinfo");
    setup.numberColumn = teachid;
    setup.required = QStringList{teachid, QStringLiteral("name"), kqid, kqnum};
    setup.uniqueOnCreate = {{teachid, QStringLiteral("对不起，教工编号不能重复！")},
                            {kqid, QStringLiteral("对不起，教工考情ID号(共10位)不能重复！")},
                            {kqnum, QStringLiteral("对不起，教工考情卡号(共6位)不能重复！")}};
    setup.uniqueOnEdit = {{teachid, QStringLiteral("对不起，教师编号不能重复！")},
                          {kqnum, QStringLiteral("对不起，考勤卡号不能重复！")},
                          {kqid, QStringLiteral("对不起，考勤卡ID号不能重复！")}};
    CardRegisterSetup& reg = setup.cardRegister;
    reg.table = QStringLiteral("teachtmp");
    reg.keyColumn = teachid;
    reg.slotColumn = QStringLiteral("per_id");
    reg.dataset = dm.staff.cardRegister;
    reg.updated = {copiedField(teachid, teachid), copiedField(QStringLiteral("per_kqnum"), kqnum),
                   copiedField(QStringLiteral("per_kqid"), kqid)};
    // the name is written once, when the row is created
    reg.created = reg.updated;
    reg.created << copiedField(QStringLiteral("per_name"), QStringLiteral("name"));
    // Gives null for pages that show the staff record itself, which tells them apart from those
    // with a detail list.
    setup.detailOfPage = [&dm](int page) { return staffDetailOf(dm, StaffPage(page)); };
    setup.basicPage = int(StaffPage::Basic);
    setup.deleteRecordQuestion = deleteCurrentQuestion();
    setup.storedWithRecord = {dm.staff.awards, dm.staff.workHistory};
    return setup;
}

} // namespace

// The data module is the QObject parent and so owns the rules and deletes them with itself.
StaffRules::StaffRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_rules(dm.database(), messages, staffRecordRules(dm)) {
    setObjectName(QStringLiteral("staffRules"));
}

StaffRules& StaffRules::attach(DataModule& dm, MessageService& messages) {
    auto* rules = new StaffRules(dm, messages);
    Dataset* staff = dm.staff.records;
    // The hooks ask for the window at each call instead of capturing it, because windows come and
    // go while the rules stay.
    staff->setBeforeInsert(
        [rules](Dataset&) { return rules->m_rules.beforeInsert(rules->window()); });
    staff->setBeforePost(
        [rules](Dataset& ds) { return rules->m_rules.beforePost(ds, rules->window()); });
    staff->setBeforeDelete(
        [rules](Dataset& ds) { return rules->m_rules.beforeDelete(ds, rules->window()); });
    return *rules;
}

StaffRules& StaffRules::of(DataModule& dm) {
    return attachedRules<StaffRules>(dm);
}

} // namespace zlv

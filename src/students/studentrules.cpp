/*
 * Attaches checks to the student datasets, so that they run at each insert, post or delete there,
 * whichever window started it. Student records are handed to the shared record rules with a setup
 * made for students, while awards and status changes are only required to have a type. Whatever
 * depends on the screen, such as the active page and the owner of messages, is asked through
 * window(), which answers with a stand-by state while no student window is open. The fee list is
 * also narrowed to the current student here.
 */
#include "studentrules.h"

#include "app/attachedrules.h"
#include "app/datasetfailures.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/dataset.h"

#include <tuple>

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");

// A null value reads as the empty string, so the callers need only one test for a missing entry.
QString text(Dataset& ds, const QString& field) {
    return ds.value(field).toString();
}

// Describes the student table to the record rules: key, columns, messages for duplicates, the card
// register and the delete question. In copiedField() the register's column comes first and the
// student's second: per_name takes name, and per_kqid takes per_id.
RecordRulesSetup studentRecordRules(DataModule& dm) {
    const QString stuid = QStringLiteral("stuid");
    const QString perId = QStringLiteral("per_id");
    const QString perCard = QStringLiteral("per_card");
    const QString cls = QStringLiteral("所在班级");
    const RegisterColumn number = copiedField(stuid, stuid);
    const RegisterColumn name = copiedField(QStringLiteral("per_name"), QStringLiteral("name"));
    const RegisterColumn card = copiedField(perCard, perCard);
    const RegisterColumn cardId = copiedField(QStringLiteral("per_kqid"), perId);
    // The members are filled by position, so an entry that is moved or left out shifts the meaning
    // of those after it.
    return {QStringLiteral("student"),
            stuid,
            {stuid, QStringLiteral("name"), perId, perCard},
            {{stuid, QStringLiteral("对不起，学生编号不能重复！")},
             {perCard, QStringLiteral("对不起，接送卡号(共6位)不能重复！")},
             {perId, QStringLiteral("对不起，接送卡ID号(共10位)不能重复！")}},
            {{stuid, QStringLiteral("对不起，学生编号不能重复！")},
             {perId, QStringLiteral("对不起，接送卡ID号不能重复！")},
             {perCard, QStringLiteral("对不起，接送卡号不能重复！")}},
            {QStringLiteral("tmp"),
             stuid,
             QStringLiteral("per_id"),
             dm.students.cardRegister,
             {number,
              name,
              card,
              cardId,
              {QStringLiteral("per_yes"), [](Dataset&) { return QVariant(QStringLiteral("N")); }},
              {QStringLiteral("per_class"),
               [cls](Dataset& ds) {
                   const QString value = text(ds, cls);
                   // A student without a class is entered in the register as 未分班; the second
                   // column list uses a plain copiedField() for the class instead.
                   return QVariant(value.isEmpty() ? QStringLiteral("未分班") : value);
               }}},
             {number, card, name, copiedField(QStringLiteral("per_class"), cls), cardId}},
            [&dm](int page) { return detailDatasetOf(dm, StudentPage(page)); },
            int(StudentPage::Basic),
            QStringLiteral("您确定要删除当前记录吗？！"),
            {}};
}

} // namespace

// The state the rules see while no student window is open.
class StudentRules::NoWindow final : public StudentWindowState {
public:
    // Basic has no detail dataset, so without a window detailDatasetOf() gives null and
    // filterFeesToStudent() returns at once.
    StudentPage activePage() const override { return StudentPage::Basic; }
    // Without an owner, messages belong to no particular window.
    QWidget* messageOwner() override { return nullptr; }
    void focusStudentNumber() override {}
    void openDetailWindow(StudentPage) override {}
};

// The data module becomes the QObject parent and thereby deletes the rules; nobody else may own
// them.
StudentRules::StudentRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_dm(dm)
    , m_messages(messages)
    , m_told(dm.database(), messages)
    , m_records(dm.database(), messages, studentRecordRules(dm))
    , m_noWindow(std::make_unique<NoWindow>()) {
    setObjectName(QStringLiteral("studentRules"));
}

// The handlers capture the bare pointer, which stays valid because the data module owns the rules.
// Each handler's answer decides whether the operation goes on.
StudentRules& StudentRules::attach(DataModule& dm, MessageService& messages) {
    auto* rules = new StudentRules(dm, messages);
    dm.students.records->setBeforeInsert(
        [rules](Dataset& ds) { return rules->beforeStudentInsert(ds); });
    dm.students.records->setBeforePost(
        [rules](Dataset& ds) { return rules->beforeStudentPost(ds); });
    dm.students.records->setBeforeDelete(
        [rules](Dataset& ds) { return rules->beforeStudentDelete(ds); });
    dm.students.awards->setBeforePost([rules](Dataset& ds) { return rules->beforeAwardPost(ds); });
    dm.students.statusChanges->setBeforePost(
        [rules](Dataset& ds) { return rules->beforeStatusChangePost(ds); });
    return *rules;
}

StudentRules& StudentRules::of(DataModule& dm) {
    return attachedRules<StudentRules>(dm);
}

// Fetched anew for each check and not stored, since the student window can come and go while the
// rules stay.
StudentWindowState& StudentRules::window() {
    return m_window ? *m_window : *m_noWindow;
}

bool StudentRules::beforeStudentInsert(Dataset&) {
    return m_records.beforeInsert(window());
}

bool StudentRules::beforeStudentPost(Dataset& ds) {
    return m_records.beforePost(ds, window());
}

bool StudentRules::beforeStudentDelete(Dataset& ds) {
    return m_records.beforeDelete(ds, window());
}

// Returns true when the field is filled; otherwise tells the user and returns false, which refuses
// the post. The message appears over the detail window if one is set, else over the student
// window, else without an owner.
bool StudentRules::requireType(Dataset& ds, const QString& field) {
    if (!text(ds, field).isEmpty())
        return true;
    m_told.info(m_detailOwner ? m_detailOwner.data() : window().messageOwner(),
                greeting(QStringLiteral("对不起，必填信息不能为空！  ")), kCaption);
    return false;
}

bool StudentRules::beforeAwardPost(Dataset& ds) {
    return requireType(ds, QStringLiteral("sorts"));
}

bool StudentRules::beforeStatusChangePost(Dataset& ds) {
    return requireType(ds, QStringLiteral("modsorts"));
}

// Shows the fees of the current student only, and does so just while the fee page is active; on
// other pages the dataset is left as it is.
void StudentRules::filterFeesToStudent() {
    if (window().activePage() != StudentPage::Fees)
        return;
    Dataset* fees = m_dm.students.fees;
    // The list is closed before the filter changes and opened again at the end, so its rows are
    // read with the new filter. The fee column id is matched with the student number stuid.
    fees->close();
    const QString stuid = m_dm.students.records->value(QStringLiteral("stuid")).toString();
    if (!stuid.isEmpty()) {
        fees->setFilter(QStringLiteral("id"), stuid);
        fees->setFiltered(true);
    }
    // A failed opening is reported over the student window and not passed on, as the method
    // returns nothing.
    reportUnlessOk(fees->open(), *fees, m_messages, window().messageOwner());
}

} // namespace zlv

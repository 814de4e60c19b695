#include "studentrules.h"

#include "app/datasetfailures.h"
#include "app/services.h"
#include "store/datamodule.h"
#include "store/dataset.h"
#include "store/nextfreenumber.h"

#include <tuple>

namespace zlv {
namespace {

const QString kCaption = QStringLiteral("提示信息");
const QString kWarning = QStringLiteral("警告");

QString text(Dataset& ds, const QString& field) {
    return ds.value(field).toString();
}

// Slots are four decimal digits; a larger number is written whole.
QString slotText(int slot) {
    return QStringLiteral("%1").arg(slot, 4, 10, QLatin1Char('0'));
}

} // namespace

QString greeting(const QString& body) {
    return QStringLiteral("用户你好：\r\r") + body;
}

// The state the rules see while no student window is open.
class StudentRules::NoWindow final : public StudentWindowState {
public:
    StudentPage activePage() const override { return StudentPage::Basic; }
    StudentKeys& keys() override { return m_keys; }
    QWidget* messageOwner() override { return nullptr; }
    void focusStudentNumber() override {}
    void openDetailWindow(StudentPage) override {}

private:
    StudentKeys m_keys;
};

StudentRules::StudentRules(DataModule& dm, MessageService& messages)
    : QObject(&dm)
    , m_dm(dm)
    , m_messages(messages)
    , m_noWindow(std::make_unique<NoWindow>()) {
    setObjectName(QStringLiteral("studentRules"));
}

StudentRules& StudentRules::install(DataModule& dm, MessageService& messages) {
    if (StudentRules* existing = of(dm))
        return *existing;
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

StudentRules* StudentRules::of(DataModule& dm) {
    return dm.findChild<StudentRules*>(QStringLiteral("studentRules"), Qt::FindDirectChildrenOnly);
}

StudentWindowState& StudentRules::window() {
    return m_window ? *m_window : *m_noWindow;
}

bool StudentRules::beforeStudentInsert(Dataset&) {
    StudentWindowState& w = window();
    const StudentPage page = w.activePage();
    if (page == StudentPage::Basic)
        w.focusStudentNumber();
    Dataset* detail = detailDatasetOf(m_dm, page);
    if (!detail)
        return true;
    // a new entry of the page's list instead of a new student; failures end this quietly
    if (detail->insert()) {
        w.openDetailWindow(page);
        std::ignore = detail->edit(); // an empty list has no entry to edit
    }
    return false;
}

bool StudentRules::requiredFieldsFilled(Dataset& ds) {
    for (const char* field : {"stuid", "name", "per_id", "per_card"}) {
        if (text(ds, QString::fromLatin1(field)).isEmpty()) {
            m_messages.info(window().messageOwner(), greeting(QStringLiteral("必填信息不能为空！")),
                            kCaption);
            return false;
        }
    }
    return true;
}

bool StudentRules::isHeld(const QString& column, const QString& value, Dataset::Bookmark self) {
    // numbers are compared ignoring letter case, against every row but the one being stored
    const SqlResult r = m_dm.database().exec(
        QStringLiteral("select count(*) from student where upper(%1) = upper(?) and rowid <> ?")
            .arg(column),
        {value, self});
    return r.ok && !r.rows.isEmpty() && r.rows.first().value(0).toLongLong() > 0;
}

bool StudentRules::refuseIfHeld(const QString& column, const QString& value, const QString& body,
                                Dataset::Bookmark self) {
    if (!isHeld(column, value, self))
        return false;
    m_messages.warning(window().messageOwner(), greeting(body + QStringLiteral("   ")), kCaption);
    return true;
}

bool StudentRules::beforeStudentPost(Dataset& ds) {
    if (!requiredFieldsFilled(ds))
        return false;
    StudentKeys& keys = window().keys();
    const QString stuid = trimmedKey(text(ds, QStringLiteral("stuid")));
    const QString perCard = trimmedKey(text(ds, QStringLiteral("per_card")));
    const QString perId = trimmedKey(text(ds, QStringLiteral("per_id")));
    if (ds.state() == Dataset::State::Insert) {
        if (refuseIfHeld(QStringLiteral("stuid"), stuid,
                         QStringLiteral("对不起，学生编号不能重复！")) ||
            refuseIfHeld(QStringLiteral("per_card"), perCard,
                         QStringLiteral("对不起，接送卡号(共6位)不能重复！")) ||
            refuseIfHeld(QStringLiteral("per_id"), perId,
                         QStringLiteral("对不起，接送卡ID号(共10位)不能重复！")))
            return false;
        appendRegisterRow(ds);
        keys.clearBefore();
        return true;
    }
    // Every store of an edited record is checked, whichever boxes were pressed: a second edit
    // of the same box in one visit must not slip a taken number through.
    const Dataset::Bookmark self = ds.bookmark();
    if (refuseIfHeld(QStringLiteral("stuid"), stuid, QStringLiteral("对不起，学生编号不能重复！"),
                     self) ||
        refuseIfHeld(QStringLiteral("per_id"), perId,
                     QStringLiteral("对不起，接送卡ID号不能重复！"), self) ||
        refuseIfHeld(QStringLiteral("per_card"), perCard,
                     QStringLiteral("对不起，接送卡号不能重复！"), self))
        return false;
    // the register row is found by the number the student had before this edit
    updateRegister(ds, keys.stuid.hasBefore() ? keys.stuid.before : stuid);
    keys.clearBefore();
    return true;
}

void StudentRules::appendRegisterRow(Dataset& ds) {
    // The register never stops a student from being stored: failures are dropped here.
    const std::optional<int> slot = nextFreeNumber(
        m_dm.database().fileName(), QStringLiteral("tmp"), QStringLiteral("per_id"), 1);
    if (!slot)
        return;
    const QString cls = text(ds, QStringLiteral("所在班级"));
    const SqlResult inserted = m_dm.database().exec(
        QStringLiteral(
            "insert into tmp (stuid, per_name, per_card, per_kqid, per_id, per_yes, per_class) "
            "values (?, ?, ?, ?, ?, ?, ?)"),
        {trimmedKey(text(ds, QStringLiteral("stuid"))),
         trimmedKey(text(ds, QStringLiteral("name"))),
         trimmedKey(text(ds, QStringLiteral("per_card"))),
         trimmedKey(text(ds, QStringLiteral("per_id"))), slotText(*slot), QStringLiteral("N"),
         cls.isEmpty() ? QStringLiteral("未分班") : cls});
    if (inserted.ok && m_dm.students.cardRegister->isActive())
        std::ignore = m_dm.students.cardRegister->refresh(); // nothing shows it but the slot lookup
}

void StudentRules::updateRegister(Dataset& ds, const QString& key) {
    // a stale register row does not stop the store
    std::ignore = m_dm.database().exec(
        QStringLiteral("update tmp set stuid = ?, per_card = ?, per_name = ?, per_class = ?, "
                       "per_kqid = ? where stuid = ?"),
        {trimmedKey(text(ds, QStringLiteral("stuid"))),
         trimmedKey(text(ds, QStringLiteral("per_card"))),
         trimmedKey(text(ds, QStringLiteral("name"))),
         trimmedKey(text(ds, QStringLiteral("所在班级"))),
         trimmedKey(text(ds, QStringLiteral("per_id"))), key});
}

void StudentRules::deleteRegisterRows(const QString& stuid) {
    // failures are dropped: the student goes all the same
    std::ignore =
        m_dm.database().exec(QStringLiteral("delete * from tmp where stuid = ?"), {stuid});
}

bool StudentRules::beforeStudentDelete(Dataset& ds) {
    StudentWindowState& w = window();
    if (Dataset* detail = detailDatasetOf(m_dm, w.activePage())) {
        if (m_messages.askYesNo(w.messageOwner(),
                                greeting(QStringLiteral("您确定要删除当前记录吗？   ")), kWarning,
                                QMessageBox::Warning) &&
            detail->isActive() && !detail->isEmpty())
            reportUnlessOk(detail->deleteRecord(), *detail, m_messages, w.messageOwner());
        return false;
    }
    if (!m_messages.askYesNo(w.messageOwner(), QStringLiteral("您确定要删除当前记录吗？！"),
                             kWarning, QMessageBox::Warning))
        return false;
    deleteRegisterRows(trimmedKey(text(ds, QStringLiteral("stuid"))));
    return true;
}

bool StudentRules::requireType(Dataset& ds, const QString& field) {
    if (!text(ds, field).isEmpty())
        return true;
    m_messages.info(m_detailOwner ? m_detailOwner.data() : window().messageOwner(),
                    greeting(QStringLiteral("对不起，必填信息不能为空！  ")), kCaption);
    return false;
}

bool StudentRules::beforeAwardPost(Dataset& ds) {
    return requireType(ds, QStringLiteral("sorts"));
}

bool StudentRules::beforeStatusChangePost(Dataset& ds) {
    return requireType(ds, QStringLiteral("modsorts"));
}

void StudentRules::filterFeesToStudent() {
    if (window().activePage() != StudentPage::Fees)
        return;
    Dataset* fees = m_dm.students.fees;
    fees->close();
    const QString stuid = m_dm.students.records->value(QStringLiteral("stuid")).toString();
    if (!stuid.isEmpty()) {
        fees->setFilter(QStringLiteral("id"), stuid);
        fees->setFiltered(true);
    }
    reportUnlessOk(fees->open(), *fees, m_messages, window().messageOwner());
}

} // namespace zlv

/*
 * Sets up what the student tests share: a temporary database with the data module and the rules, a
 * stub window and fake message boxes. SetUp connects, opens the datasets, attaches the rules and
 * then hands them the window; TearDown takes it back. Some helpers write rows by plain SQL, past
 * datasets and rules, and need reopen() before a dataset is sure to show them. insertStudent()
 * goes through the dataset instead, so the rules see it like an entry made in the window.
 */
#pragma once

#include "app/appcontext.h"
#include "fees/feerules.h"
#include "store/datamodule.h"
#include "students/studentrules.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/storing.h"
#include "support/temphome.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zlv::test {

// The student window as the rules see it: a page and a record of what the rules asked of it.
class StubStudentWindow final : public StudentWindowState {
public:
    StudentPage activePage() const override { return page; }
    QWidget* messageOwner() override { return nullptr; }
    void focusStudentNumber() override { ++focusRequests; }
    // The page is recorded before the callback runs. A test uses the callback to act as the user
    // in the open window, for example to cancel the new entry.
    void openDetailWindow(StudentPage opened) override {
        detailWindows << opened;
        if (onDetailWindow)
            onDetailWindow();
    }

    StudentPage page = StudentPage::Basic;
    int focusRequests = 0;
    QList<StudentPage> detailWindows;
    std::function<void()> onDetailWindow;
};

// A fresh database with the data module open and the student and fee rules attached; a
// `::testing::TestWithParam<Engine>` base gives the engine, otherwise it is the file.
template <typename TestBase> class BasicStudentFixture : public TestBase {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        Dataset* failed = nullptr;
        // `failed` is read only when the assertion fails, to name the dataset's error.
        ASSERT_TRUE(openDatasets(dm, &failed)) << failed->lastError().toStdString();
        rules = &StudentRules::attach(dm, fake.messages);
        FeeRules::attach(dm, fake.messages);
        rules->setWindow(&window);
    }
    // GoogleTest calls this even after a SetUp that failed or skipped; `rules` is then still null.
    void TearDown() override {
        if (rules)
            rules->setWindow(nullptr);
    }

    // Takes the card number before the card id, the reverse of insertStudent(). No rule runs, so
    // no register row appears. An empty class is stored as NULL.
    void addStudent(const QString& stuid, const QString& name, const QString& card,
                    const QString& cardId, const QString& cls = {}) {
        execOrFail(dm.database(),
                   QStringLiteral("insert into student (stuid, name, per_card, per_id, 所在班级) "
                                  "values (?, ?, ?, ?, ?)"),
                   {stuid, name, card, cardId, cls.isEmpty() ? QVariant() : QVariant(cls)});
    }
    void addSlot(const QString& stuid, const QString& slot) {
        execOrFail(dm.database(), QStringLiteral("insert into tmp (stuid, per_id) values (?, ?)"),
                   {stuid, slot});
    }
    // A failing ASSERT leaves only this helper; the calling test records the failure and runs on.
    void reopen(Dataset* ds) {
        ds->close();
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }
    // Rows of a statement, each row's values joined with '|'.
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        return sqlRows(dm.database(), sql, values);
    }
    // False when a rule or an error prevents the new record or its store. After a refused store
    // the record stays in Insert, and the caller has to cancel it.
    bool insertStudent(const QString& stuid, const QString& name, const QString& cardId,
                       const QString& card, const QString& cls = {}) {
        Dataset* stu = dm.students.records;
        if (!stu->append())
            return false;
        stu->setValue(QStringLiteral("stuid"), stuid);
        stu->setValue(QStringLiteral("name"), name);
        stu->setValue(QStringLiteral("per_id"), cardId);
        stu->setValue(QStringLiteral("per_card"), card);
        if (!cls.isEmpty())
            stu->setValue(QStringLiteral("所在班级"), cls);
        return store(*stu);
    }

    // The order matters: dm reads home's folder, and fake must outlive the rules that show
    // messages through it.
    TempHome home{engineOf<TestBase>()};
    FakeServices fake;
    DataModule dm{home.folder()};
    StubStudentWindow window;
    StudentRules* rules = nullptr;
};

using StudentFixture = BasicStudentFixture<::testing::Test>;
using StudentFixtureOnEngines = BasicStudentFixture<::testing::TestWithParam<Engine>>;

} // namespace zlv::test

#pragma once

#include "affairs/affairsrules.h"
#include "app/appcontext.h"
#include "reports/reportfixture.h" // readable texts in failures, report pictures
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace zlv::test {

// A new database in a temporary program folder, the data module with the affairs rules on it,
// scripted services and an administrator's session. A `::testing::TestWithParam<Engine>` base
// gives the engine, otherwise it is the file.
template <typename TestBase> class BasicAffairsTest : public TestBase {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        session.isAdmin = true;
        fakes.time.fixedNow = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
        AffairsRules::attach(dm, fakes.messages);
    }

    void exec(const QString& statement, const QVariantList& values = {}) {
        execOrFail(dm.database(), statement, values);
    }
    int count(const QString& table) {
        return dm.database()
            .exec(QStringLiteral("select count(*) from ") + table)
            .rows.value(0)
            .value(0)
            .toInt();
    }
    void addNotice(const QString& date, const QString& sort, const QString& caption,
                   const QString& text = {}) {
        exec(
            QStringLiteral("insert into notes (date, sort, caption, comments) values (?, ?, ?, ?)"),
            {date.isEmpty() ? QVariant() : QVariant(date + QStringLiteral(" 00:00:00")),
             sort.isEmpty() ? QVariant() : QVariant(sort),
             caption.isNull() ? QVariant() : QVariant(caption), text});
    }
    void addContact(const QString& name, const QString& sex = {}, const QString& email = {},
                    const QString& birth = {}) {
        exec(QStringLiteral("insert into address (name, sex, email, birth, phone1) "
                            "values (?, ?, ?, ?, ?)"),
             {name, sex.isEmpty() ? QVariant() : QVariant(sex), email,
              birth.isEmpty() ? QVariant() : QVariant(birth + QStringLiteral(" 00:00:00")),
              QStringLiteral("0571-") + name.right(1)});
    }
    // The displayed texts of one column of a dataset, in its current order.
    static QStringList column(const Dataset& ds, const QString& field) {
        QStringList texts;
        for (int row = 0; row < ds.recordCount(); ++row)
            texts << ds.displayText(row, ds.fieldIndex(field));
        return texts;
    }
    QStringList messageTexts() const { return fakes.messages.texts(); }
    // What the user's typing does to a bound box: the text changes and is written to the field.
    static void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        Q_EMIT box->textEdited(text);
    }

    TempHome home{engineOf<TestBase>()};
    DataModule dm{home.folder()};
    FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

using AffairsTest = BasicAffairsTest<::testing::Test>;
using AffairsTestOnEngines = BasicAffairsTest<::testing::TestWithParam<Engine>>;

} // namespace zlv::test

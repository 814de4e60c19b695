/*
 * These tests cover typed dates from the bare text rules up to a box bound to a dataset field. The
 * first two call the parsing and calendar functions directly, with fixed dates. The others put a
 * DbDateEdit on a newly appended fees row, drive it with keys and signals, and compare the box's
 * text with the field's value. The row must be open and appended before a box is made, which the
 * fixture's set-up takes care of.
 */
#include "store/datamodule.h"
#include "support/temphome.h"
#include "widgets/dateinput.h"
#include "widgets/dbdateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zlv;

TEST(DateInput, TypedTextsAreTakenRefusedOrAwaited) {
    using S = DateInputState;
    // A text is Intermediate while further typing can still make it a date: "2021-02-0" can become
    // 2021-02-01, but "2021-02-00" can become nothing and is Invalid. The date column is what
    // parseTypedDate must return, a null date for every text that is not a complete one, and for
    // the empty text too, although that is Acceptable.
    const struct {
        const char* text;
        S state;
        QDate date;
    } cases[] = {
        {"", S::Acceptable, {}}, // an empty box: no date
        {"2021-03-04", S::Acceptable, {2021, 3, 4}},
        {"2021-3-4", S::Acceptable, {2021, 3, 4}},
        {"2021/3/4", S::Acceptable, {2021, 3, 4}},
        {"2021/12/31", S::Acceptable, {2021, 12, 31}},
        {"20210304", S::Acceptable, {2021, 3, 4}},
        {"2024-02-29", S::Acceptable, {2024, 2, 29}}, // a leap day
        {"2", S::Intermediate, {}},
        {"2021", S::Intermediate, {}},
        {"2021-", S::Intermediate, {}},
        {"2021/1", S::Intermediate, {}},
        {"2021/1/", S::Intermediate, {}},
        {"2021-02-0", S::Intermediate, {}},
        {"2021030", S::Intermediate, {}},
        {"202103", S::Intermediate, {}},
        {"0", S::Invalid, {}},       // no year starts with 0
        {"2021-13", S::Invalid, {}}, // no 13th month
        {"2021-00", S::Invalid, {}},
        {"2021-0-", S::Invalid, {}},
        {"2023-02-29", S::Invalid, {}}, // not a leap year
        {"2021-04-31", S::Invalid, {}},
        {"2021-02-00", S::Invalid, {}},
        {"20211301", S::Invalid, {}},
        {"20210230", S::Invalid, {}},
        {"202102301", S::Invalid, {}},
        {"2021-1/4", S::Invalid, {}}, // one kind of separator
        {"2021--", S::Invalid, {}},
        {"21-3-4", S::Invalid, {}},
        {"2021-003", S::Invalid, {}},
        {"2021-3-4-", S::Invalid, {}},
        {"2021.3.4", S::Invalid, {}},
        {"abc", S::Invalid, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(dateInputState(text), c.state) << c.text;
        EXPECT_EQ(parseTypedDate(text), c.date) << c.text;
    }
}

TEST(DateInput, CalendarOpensOnTheDateOrYearsBeforeToday) {
    const QDate today(2026, 12, 15);
    EXPECT_EQ(calendarOpeningDate(QDate(2020, 5, 6), today, 4), QDate(2020, 5, 6));
    // Without a date in the box the calendar goes back the given number of years from today and
    // keeps month and day: 2026 - 4 = 2022.
    EXPECT_EQ(calendarOpeningDate({}, today, 4), QDate(2022, 12, 15));
    EXPECT_EQ(calendarOpeningDate({}, today, 0), today);
}

class DateBoxTest : public ::testing::Test {
protected:
    // The order matters: the dataset is opened on the connected database, and append then gives
    // the boxes a row of their own to write to.
    void SetUp() override {
        ASSERT_TRUE(dm.connectDatabase());
        ASSERT_TRUE(dm.students.fees->open());
        ASSERT_TRUE(dm.students.fees->append());
    }
    QVariant stored() const { return dm.students.fees->value(QStringLiteral("handday")); }

    // The folder is declared before the data module because the module is built from it, and
    // members are destroyed in reverse order, so the folder outlives the module.
    test::TempHome home;
    DataModule dm{home.folder()};
};

TEST_F(DateBoxTest, TypingIntoAnEmptyBoxWritesTheDateAndRefusesImpossibleKeys) {
    DbDateEdit box(dm.students.fees, QStringLiteral("handday"));
    ASSERT_TRUE(box.isEmpty());
    // A refused key leaves the text before it standing. In the third case that remainder,
    // "2023-02-3", is itself a full date, so 3 February is stored. In the last the second 3 is
    // refused and "2021-1" stays, which is only a beginning, so no stored date is compared.
    for (const auto& [typed, shown, date] :
         {std::tuple{"2021/3/14", "2021/3/14", QDate(2021, 3, 14)},
          std::tuple{"20230228", "20230228", QDate(2023, 2, 28)},
          std::tuple{"2023-02-30", "2023-02-3", QDate(2023, 2, 3)}, // the 0 is refused
          std::tuple{"2021-13", "2021-1", QDate()}}) {
        SCOPED_TRACE(typed);
        // Emptying the box first keeps the keys of one case from being added to the text of the
        // one before.
        box.clear();
        QTest::keyClicks(&box, QString::fromLatin1(typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(shown)) << typed;
        if (date.isValid()) {
            EXPECT_EQ(stored().toDateTime().date(), date) << typed;
        }
    }
    // leaving a half-typed date shows the field's value again
    box.setDate(QDate(2020, 1, 2));
    box.setText(QStringLiteral("2021-1"));
    // The event is sent straight to the box, so the test needs neither a shown window nor real
    // keyboard focus.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(box.text(), QStringLiteral("2020-01-02"));
}

TEST_F(DateBoxTest, DeleteEmptiesTheBoxAndTheField) {
    DbDateEdit box(dm.students.fees, QStringLiteral("handday"));
    box.setDate(QDate(2020, 5, 6));
    EXPECT_EQ(box.text(), QStringLiteral("2020-05-06"));
    EXPECT_EQ(stored().toDateTime().date(), QDate(2020, 5, 6));
    // With the cursor inside the text, a plain line edit would delete one character; here the
    // whole date has to go.
    box.setCursorPosition(3);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(stored().isNull());
}

TEST_F(DateBoxTest, CalendarOpensOnTheBoxDateOrNearTodayInChinese) {
    DbDateEdit box(dm.students.fees, QStringLiteral("handday"));
    box.setEmptyCalendarYearsBack(4);
    box.show();
    QCalendarWidget* calendar = box.calendar();
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar->locale().monthName(3), QStringLiteral("三月"));

    QTest::keyClick(&box, Qt::Key_F4);
    ASSERT_TRUE(calendar->isVisible());
    // The expected month holds on a leap day as well, since addYears turns 29 February into the
    // 28th.
    const QDate expected = QDate::currentDate().addYears(-4);
    EXPECT_EQ(calendar->yearShown(), expected.year());
    EXPECT_EQ(calendar->monthShown(), expected.month());
    EXPECT_TRUE(box.isEmpty()) << "opening the calendar chooses nothing";
    EXPECT_TRUE(stored().isNull());
    // Emitting the signal stands in for a mouse click on a day, whose place in the calendar would
    // depend on the style.
    Q_EMIT calendar->clicked(QDate(2021, 6, 1));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(box.text(), QStringLiteral("2021-06-01"));
    EXPECT_EQ(stored().toDateTime().date(), QDate(2021, 6, 1));

    // Alt+Down is tried with a date in the box, so the calendar must select that date and not go
    // four years back.
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(calendar->selectedDate(), QDate(2021, 6, 1));
    EXPECT_EQ(calendar->yearShown(), 2021);
}

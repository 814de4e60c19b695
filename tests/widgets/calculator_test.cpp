/*
 * Tests the calculator first by pressing keys on Calculator directly, then through the popup
 * attached to an edit box that is bound to a dataset field.
 */
#include "store/datamodule.h"
#include "support/namedcases.h"
#include "support/temphome.h"
#include "widgets/calculator.h"
#include "widgets/dbedit.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace zlv;

struct KeysCase {
    const char* name;
    double start;
    const char* keys;
    const char* display;
    // GoogleTest finds this function through the argument's type and prints the keys instead of
    // the bytes of the struct.
    friend void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.keys; }
};

// Keys work in the order typed, without precedence: 1+2*3= is (1+2)*3, so 9. A '<' removes one
// digit: 123<< leaves 1.
const KeysCase keysCases[] = {
    {"AddsToTheStartingAmount", 1250, "+50=", "1300"},
    {"MultipliesDecimals", 0, "12.5*4=", "50"},
    {"WorksLeftToRight", 0, "1+2*3=", "9"},
    {"SubtractsBelowZero", 100, "-120=", "-20"},
    {"ASecondPointIsIgnored", 0, "7..5=", "7.5"},
    {"BackspaceDropsTheLastDigit", 0, "123<<", "1"},
    {"ClearGivesZero", 9, "C", "0"},
    {"ADigitAfterEqualsStartsANewNumber", 0, "5=6", "6"},
};

class CalculatorKeys : public ::testing::TestWithParam<KeysCase> {};
INSTANTIATE_TEST_SUITE_P(Cases, CalculatorKeys, ::testing::ValuesIn(keysCases),
                         test::caseName<KeysCase>);

TEST_P(CalculatorKeys, GiveTheExpectedDisplay) {
    const KeysCase& c = GetParam();
    Calculator calculator(c.start);
    for (const char* k = c.keys; *k; ++k)
        calculator.press(QChar::fromLatin1(*k));
    EXPECT_EQ(calculator.display(), QString::fromLatin1(c.display)) << c.keys;
}

TEST(Calculator, ADivisionByZeroGivesNoResult) {
    Calculator divided(8);
    for (QChar k : QStringLiteral("/0="))
        divided.press(k);
    EXPECT_FALSE(divided.value().has_value()) << "a division by zero gives no result";
}

TEST(Calculator, ThePopupWritesItsResultIntoTheAmountField) {
    test::TempHome home;
    DataModule dm(home.folder());
    ASSERT_TRUE(dm.connectDatabase());
    ASSERT_TRUE(dm.students.fees->open());
    // A new record is needed so that the field has somewhere to take a value.
    ASSERT_TRUE(dm.students.fees->append());
    dm.students.fees->setValue(QStringLiteral("studycharge"), 1000);
    DbEdit box(dm.students.fees, QStringLiteral("studycharge"));
    attachCalculator(&box);
    ASSERT_EQ(box.actions().size(), 1);
    box.actions().first()->trigger();
    auto* popup = box.findChild<CalculatorPopup*>();
    ASSERT_NE(popup, nullptr);
    // The keys begin with an operator, so the popup must have started from the field's 1000:
    // 1000+250 is 1250. Return takes the place of '=' and also stores the result.
    QTest::keyClicks(popup, QStringLiteral("+250"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(dm.students.fees->value(QStringLiteral("studycharge")).toDouble(), 1250.0);
    EXPECT_EQ(box.text(), QStringLiteral("1250"));
}

#include "affairs/noticeswindow.h"
#include "affairsfixture.h"
#include "reports/reportpreview.h"
#include "support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zlv;
using zlv::test::AffairsTestOnEngines;

namespace {

class NoticesWindowTest : public AffairsTestOnEngines {
protected:
    void SetUp() override {
        AffairsTestOnEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addNotice(QStringLiteral("2026-11-03"), QStringLiteral("日常工作"),
                  QStringLiteral("家长会"), QStringLiteral("周五下午三点"));
        addNotice(QStringLiteral("2026-12-24"), QStringLiteral("重大事情"),
                  QStringLiteral("圣诞活动"));
        addNotice(QStringLiteral("2026-12-01"), QStringLiteral("私人事务"), QStringLiteral("体检"));
    }
    // The topics as the window's list shows them (its own order: the dataset keeps the
    // statement's).
    static QStringList topics(const NoticesWindow& window) {
        QStringList shown;
        const QAbstractItemModel* list = window.noticeList->model();
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->index(row, 2).data().toString();
        return shown;
    }
    static void choose(NoticesWindow& window, int field) {
        window.searchFieldBox->setCurrentIndex(field);
        Q_EMIT window.searchFieldBox->activated(field);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, NoticesWindowTest, zlv::test::bothEngines(),
                         zlv::test::engineName);

TEST_P(NoticesWindowTest, ListsNewestFirstAndSearchesAsTheUserTypes) {
    NoticesWindow window(context);
    window.show();
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检", "家长会"}));
    EXPECT_FALSE(window.searchTextBox->isEnabled());

    choose(window, 2); // topic
    EXPECT_TRUE(window.searchTextBox->isEnabled());
    QTest::keyClicks(window.searchTextBox, QStringLiteral("zz")); // one search per keystroke
    EXPECT_TRUE(topics(window).isEmpty());
    window.searchTextBox->clear(); // every notice that has a topic, again
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检", "家长会"}));

    choose(window, 0); // date: the box is cleared, all notices shown
    EXPECT_TRUE(window.searchTextBox->text().isEmpty());
    window.searchTextBox->setText(QStringLiteral("-12-"));
    EXPECT_EQ(topics(window), (QStringList{"圣诞活动", "体检"}));
    EXPECT_EQ(dm.affairs.notices->parameters(), QVariantList{QStringLiteral("%-12-%")});

    // a notice added while a search is in force is stored and shows when it matches
    window.addNotice();
    type(window.topicBox, QStringLiteral("新年"));
    window.storeNotice();
    window.searchTextBox->setText(QStringLiteral("-12-1"));
    EXPECT_EQ(topics(window), (QStringList{"新年"}));

    // the next window starts with every notice again
    NoticesWindow next(context);
    EXPECT_EQ(topics(next), (QStringList{"圣诞活动", "新年", "体检", "家长会"}));
    // the notices themselves stay in the order of their statement
    EXPECT_EQ(column(*dm.affairs.notices, QStringLiteral("caption")),
              (QStringList{"家长会", "圣诞活动", "体检", "新年"}));
}

// The list follows every keystroke, so a text too long to search for is refused as it comes in
// and the list stays as the last search left it.
TEST_P(NoticesWindowTest, ASearchTextBeyondTheLimitIsRefusedWhereItIsTyped) {
    NoticesWindow window(context);
    window.show();
    choose(window, 2); // topic
    test::commitText(window.searchTextBox, QStringLiteral("体"));
    test::forgetNotice();
    test::pasteInto(window.searchTextBox, QString(200, u'检'));
    EXPECT_EQ(window.searchTextBox->text(), QStringLiteral("体"));
    EXPECT_EQ(test::noticeShown(), QStringLiteral("查询内容太长，最多 200 个字"));
    EXPECT_EQ(topics(window), QStringList{QStringLiteral("体检")});

    test::forgetNotice();
    test::pasteInto(window.searchTextBox, QString(199, u'检')); // 200 in all: searched
    EXPECT_EQ(test::noticeShown(), QString());
    EXPECT_TRUE(dm.affairs.notices->isActive());
    EXPECT_TRUE(topics(window).isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_P(NoticesWindowTest, NewNoticeIsDatedTodayWithAnEmptyCategoryAndStores) {
    NoticesWindow window(context);
    window.show();
    window.addNotice();
    Dataset& notices = *dm.affairs.notices;
    EXPECT_EQ(notices.state(), Dataset::State::Insert);
    EXPECT_EQ(window.dateBox->date(), QDate(2026, 12, 15));
    EXPECT_TRUE(window.categoryBox->currentText().isEmpty());
    EXPECT_EQ(window.focusWidget(), window.categoryBox);
    type(window.categoryBox->lineEdit(), QStringLiteral("会议'\"%"));
    window.textBox->setPlainText(QStringLiteral("𠀋第一行\n第二行") + QString(20000, u'字'));
    window.storeNotice();
    EXPECT_EQ(notices.state(), Dataset::State::Browse);
    const SqlResult r = dm.database().exec(
        QStringLiteral("select date, sort, length(comments) from notes where caption is null"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].value(0).toString(), QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_EQ(r.rows[0].value(1).toString(), QStringLiteral("会议'\"%"));
    EXPECT_EQ(r.rows[0].value(2).toInt(), 1 + 7 + 20000); // characters, not UTF-16 units

    window.editNotice();
    type(window.topicBox, QStringLiteral("改过"));
    window.cancelNotice();
    EXPECT_EQ(count(QStringLiteral("notes where caption = '改过'")), 0);
}

TEST_P(NoticesWindowTest, DeleteAsksOnceAndNothingOnAnEmptyList) {
    NoticesWindow window(context);
    window.show();
    fakes.messages.answers << QMessageBox::No;
    window.deleteNotice();
    EXPECT_EQ(count(QStringLiteral("notes")), 3);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您确定要删除当前记录吗？！")});
    EXPECT_EQ(fakes.messages.shown[0].owner, &window);

    choose(window, 2);
    window.searchTextBox->setText(QStringLiteral("没有"));
    fakes.messages.shown.clear();
    window.deleteNotice();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("notes")), 3);
}

TEST_P(NoticesWindowTest, PrintShowsTheCurrentNoticeInThePreview) {
    NoticesWindow window(context);
    window.show();
    window.noticeList->setCurrentIndex(window.noticeList->model()->index(2, 0)); // the oldest
    QStringList printed;
    fakes.modals.scripts << [&](QDialog& dialog) {
        printed = static_cast<ReportPreview&>(dialog).report().pages.value(0).texts();
        return 0;
    };
    window.printNotice();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.value(0), QStringLiteral("Zelvo幼教系统--日常工作之"));
    EXPECT_TRUE(printed.contains(QStringLiteral("家长会")));
    EXPECT_TRUE(printed.contains(QStringLiteral("周五下午三点")));
}

TEST_P(NoticesWindowTest, OthersSearchAndReadButChangeAndPrintNothing) {
    session.isAdmin = false;
    NoticesWindow window(context);
    window.show();
    for (QWidget* w : std::initializer_list<QWidget*>{
             window.addButton, window.editButton, window.deleteButton, window.printButton,
             window.storeButton, window.cancelButton, window.basicGroup, window.textBox})
        EXPECT_FALSE(w->isEnabled()) << w->accessibleName().toStdString();
    EXPECT_TRUE(window.noticeList->isEnabled());
    choose(window, 1);
    window.searchTextBox->setText(QStringLiteral("重大"));
    EXPECT_EQ(topics(window), QStringList{QStringLiteral("圣诞活动")});

    // nor through the list: its cells take no input
    const QModelIndex cell = window.noticeList->model()->index(0, 2);
    EXPECT_FALSE(window.noticeList->model()->flags(cell).testFlag(Qt::ItemIsEditable));
    window.printNotice();
    EXPECT_TRUE(fakes.modals.titles.isEmpty());
}

} // namespace

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "lists/categorylisteditor.h"
#include "lists/listscommands.h"
#include "store/datamodule.h"
#include "support/failingsql.h"
#include "support/fakeservices.h"
#include "support/sqlrows.h"
#include "support/temphome.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

using namespace zlv;

namespace {

// The editors hold alike on the file and on a server database.
class CategoryListEditorTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ZLV_PREPARE_ENGINE(home);
        ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
        session.isAdmin = true;
        exec("insert into class (depid, cname) values ('2', '大二班')");
        exec("insert into class (depid, cname) values ('1', '大一班')");
        exec("insert into duty (dutyname) values ('班长')");
        exec("insert into build (name, special) values ('园长', 1)");
        exec("insert into build (name, special) values ('厨师', 2)");
        exec("insert into nation (nation, pid) values ('回族', 2)");
        exec("insert into nation (nation, pid) values ('满族', 3)");
        exec("insert into nation (nation, pid) values ('汉族', 1)");
    }

    void exec(const char* statement, const QVariantList& values = {}) {
        test::execOrFail(dm.database(), QString::fromUtf8(statement), values);
    }
    int count(const char* statement, const QVariantList& values = {}) {
        return dm.database()
            .exec(QString::fromUtf8(statement), values)
            .rows.value(0)
            .value(0)
            .toInt();
    }
    // The rows of the list as the editor shows them, one text per row.
    static QStringList shown(const CategoryListEditor& editor) {
        const QAbstractItemModel* model = editor.listView()->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static void type(CategoryListEditor& editor, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i)
            editor.inputs()[i]->setText(texts[i]);
    }
    static QStringList typed(const CategoryListEditor& editor) {
        QStringList texts;
        for (const QLineEdit* input : editor.inputs())
            texts << input->text();
        return texts;
    }

    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
    test::FakeServices fakes;
    Session session;
    AppContext context{dm, fakes.services(), session};
};

// The lists' own order holds alike on the file and on a server database.
class CategoryListOrderTest : public ::testing::TestWithParam<Engine> {
protected:
    test::TempHome home{GetParam()};
    DataModule dm{home.folder()};
};

INSTANTIATE_TEST_SUITE_P(Engines, CategoryListEditorTest, test::bothEngines(), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, CategoryListOrderTest, test::bothEngines(), test::engineName);

TEST_P(CategoryListOrderTest, AnEntryWithoutANumberComesFirst) {
    ZLV_PREPARE_ENGINE(home);
    ASSERT_TRUE(dm.connectDatabase()) << dm.lastError().toStdString();
    for (const auto& [nation, pid] : {std::pair{"回族", QVariant(2)}, std::pair{"新族", QVariant()},
                                      std::pair{"汉族", QVariant(1)}})
        ASSERT_TRUE(dm.database()
                        .exec(QStringLiteral("insert into nation (nation, pid) values (?, ?)"),
                              {QString::fromUtf8(nation), pid})
                        .ok);
    Dataset& nations = *dm.lists.nations;
    ASSERT_TRUE(nations.open()) << nations.lastError().toStdString();
    QStringList order;
    for (int row = 0; row < nations.recordCount(); ++row)
        order << nations.valueAt(row, QStringLiteral("nation")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("新族"), QStringLiteral("汉族"),
                                  QStringLiteral("回族")}));
}

TEST_P(CategoryListEditorTest, ListsShowTheirRowsInTheirOwnOrder) {
    const QList<QPair<CategoryList, QStringList>> cases = {
        {CategoryList::Classes, {"1|大一班", "2|大二班"}}, // sorted by class number
        {CategoryList::ClassDuties, {"班长"}},
        {CategoryList::StaffDuties, {"园长"}},             // only the staff duty rows of build
        {CategoryList::Nations, {"汉族", "回族", "满族"}}, // in order of pid
    };
    for (const auto& [list, rows] : cases) {
        SCOPED_TRACE(categoryListSetup(list).windowClass.toStdString());
        CategoryListEditor editor(context, categoryListSetup(list));
        EXPECT_EQ(shown(editor), rows) << categoryListSetup(list).windowClass.toStdString();
    }
}

struct Refusal {
    CategoryList list;
    QStringList input;
    QString message;
    QMessageBox::Icon icon;
    QStringList inputAfter;
};

TEST_P(CategoryListEditorTest, RefusesEmptyAndDuplicateEntries) {
    const QString emptyClass = QStringLiteral("对不起，班级信息不能为空！  ");
    const QString duplicateClass = QStringLiteral("对不起，不能输入重复信息！   ");
    const QString emptyCategory = QStringLiteral("对不起，不能增加空类别");
    const QString duplicateRecord = QStringLiteral("对不起，该记录已经存在，不能重复输入！   ");
    const QString duplicateNation = QStringLiteral("对不起，该民族已经存在，不能重复输入！   ");
    const auto info = QMessageBox::Information;
    const auto warning = QMessageBox::Warning;
    const QList<Refusal> cases = {
        {CategoryList::Classes, {" \t", "大三班"}, emptyClass, info, {" \t", "大三班"}},
        {CategoryList::Classes, {"3", ""}, emptyClass, info, {"3", ""}},
        // a name that exists under another number, and a number that exists under another name
        {CategoryList::Classes, {"9", " 大一班 "}, duplicateClass, warning, {"9", " 大一班 "}},
        {CategoryList::Classes, {" 2 ", "大九班"}, duplicateClass, warning, {" 2 ", "大九班"}},
        {CategoryList::ClassDuties, {"   "}, emptyCategory, info, {"   "}},
        {CategoryList::ClassDuties, {" 班长  "}, duplicateRecord, warning, {""}},
        {CategoryList::StaffDuties, {""}, emptyCategory, info, {""}},
        {CategoryList::StaffDuties, {"园长 "}, duplicateRecord, warning, {""}},
        {CategoryList::Nations, {" "}, emptyCategory, info, {" "}},
        {CategoryList::Nations, {" 汉族"}, duplicateNation, warning, {" 汉族"}},
    };
    for (const Refusal& c : cases) {
        const std::string label = categoryListSetup(c.list).windowClass.toStdString() + " [" +
                                  c.input.join(QLatin1Char(',')).toStdString() + "]";
        SCOPED_TRACE(label);
        fakes.messages.shown.clear();
        CategoryListEditor editor(context, categoryListSetup(c.list));
        const QStringList before = shown(editor);
        type(editor, c.input);
        editor.addButton()->click();

        ASSERT_EQ(fakes.messages.shown.size(), 1) << label;
        const Message& m = fakes.messages.shown.first();
        EXPECT_EQ(m.text, c.message) << label;
        EXPECT_EQ(m.caption, QStringLiteral("提示信息")) << label;
        EXPECT_EQ(m.icon, c.icon) << label;
        EXPECT_EQ(m.owner, &editor) << label;
        EXPECT_EQ(typed(editor), c.inputAfter) << label;
        EXPECT_EQ(shown(editor), before) << label;
    }
    EXPECT_EQ(count("select count(*) from class"), 2);
    EXPECT_EQ(count("select count(*) from duty"), 1);
    EXPECT_EQ(count("select count(*) from build"), 2);
    EXPECT_EQ(count("select count(*) from nation"), 3);
}

TEST_P(CategoryListEditorTest, StoresNewEntriesAsTyped) {
    {
        CategoryListEditor editor(context, categoryListSetup(CategoryList::ClassDuties));
        type(editor, {" 副班长 "});
        editor.addButton()->click();
        EXPECT_EQ(shown(editor).last(), QStringLiteral(" 副班长 "));
        EXPECT_EQ(typed(editor), QStringList{""});
        EXPECT_EQ(count("select count(*) from duty where dutyname = ?", {" 副班长 "}), 1);
    }
    {
        // a name held by another kind of build row is no staff duty yet
        CategoryListEditor editor(context, categoryListSetup(CategoryList::StaffDuties));
        type(editor, {"厨师"});
        editor.addButton()->click();
        EXPECT_EQ(shown(editor), (QStringList{"园长", "厨师"}));
        EXPECT_EQ(count("select count(*) from build where name = '厨师' and special = 1"), 1);
    }
    {
        CategoryListEditor editor(context, categoryListSetup(CategoryList::Nations));
        type(editor, {"壮族"});
        editor.addButton()->click();
        EXPECT_EQ(typed(editor), QStringList{"壮族"}); // the nations editor keeps the input
        EXPECT_TRUE(shown(editor).contains(QStringLiteral("壮族")));
        EXPECT_EQ(count("select count(*) from nation where nation = '壮族' and pid is null"), 1);
    }
    {
        CategoryListEditor editor(context, categoryListSetup(CategoryList::Classes));
        type(editor, {"0", "小班"});
        editor.addButton()->click();
        EXPECT_EQ(typed(editor), (QStringList{"", ""}));
        EXPECT_TRUE(shown(editor).contains(QStringLiteral("0|小班")));
    }
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_P(CategoryListEditorTest, AnEntryThatCannotBeStoredSaysWhyAndStaysTyped) {
    CategoryListEditor editor(context, categoryListSetup(CategoryList::ClassDuties));
    const QString tooLong(21, QChar(u'长'));
    type(editor, {tooLong});
    editor.addButton()->click();
    EXPECT_EQ(shown(editor), QStringList{"班长"});
    EXPECT_EQ(typed(editor), QStringList{tooLong});
    EXPECT_FALSE(dm.lists.classDuties->isEditing());
    EXPECT_EQ(fakes.messages.texts(), QStringList{QStringLiteral("“dutyname”最多 20 个字符")});

    // the table cannot be written
    fakes.messages.shown.clear();
    test::execOrFail(dm.database(), QStringLiteral("drop table duty"));
    type(editor, {QStringLiteral("组长")});
    editor.addButton()->click();
    EXPECT_EQ(typed(editor), QStringList{"组长"});
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown.first().icon, QMessageBox::Critical);
}

TEST_P(CategoryListEditorTest, EntriesDifferingOnlyInLetterCaseAreOne) {
    CategoryListEditor editor(context, categoryListSetup(CategoryList::ClassDuties));
    type(editor, {QStringLiteral("Monitor")});
    editor.addButton()->click();
    type(editor, {QStringLiteral("MONITOR")});
    editor.addButton()->click();
    EXPECT_EQ(fakes.messages.texts(),
              QStringList{QStringLiteral("对不起，该记录已经存在，不能重复输入！   ")});
    EXPECT_EQ(count("select count(*) from duty where upper(dutyname) = 'MONITOR'"), 1);
}

TEST_P(CategoryListEditorTest, DeletesTheSelectedEntryAfterTheQuestion) {
    const QList<QPair<CategoryList, QString>> cases = {
        {CategoryList::Classes, QStringLiteral("您确定要删除该班级吗！    ")},
        {CategoryList::ClassDuties, QStringLiteral("您确定要删除该当前记录吗！    ")},
        {CategoryList::StaffDuties, QStringLiteral("您确定要删除该当前记录吗！    ")},
        {CategoryList::Nations, QStringLiteral("您确定要删除该民族吗！    ")},
    };
    for (const auto& [list, question] : cases) {
        const std::string label = categoryListSetup(list).windowClass.toStdString();
        SCOPED_TRACE(label);
        CategoryListEditor editor(context, categoryListSetup(list));
        const QStringList before = shown(editor);
        type(editor, QStringList(editor.inputs().size(), QStringLiteral("x")));

        fakes.messages.shown.clear();
        fakes.messages.answers.enqueue(QMessageBox::No);
        editor.deleteButton()->click();
        ASSERT_EQ(fakes.messages.shown.size(), 1) << label;
        EXPECT_EQ(fakes.messages.shown[0].text, question) << label;
        EXPECT_EQ(fakes.messages.shown[0].caption, QStringLiteral("提示信息")) << label;
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Warning) << label;
        EXPECT_EQ(shown(editor), before) << label;

        editor.listView()->setCurrentIndex(editor.listView()->model()->index(0, 0));
        fakes.messages.answers.enqueue(QMessageBox::Yes);
        editor.deleteButton()->click();
        EXPECT_EQ(shown(editor), before.mid(1)) << label;
        // only the classes editor clears its inputs
        const bool cleared = list == CategoryList::Classes;
        EXPECT_EQ(editor.inputs()[0]->text().isEmpty(), cleared) << label;
    }
    EXPECT_EQ(count("select count(*) from class where depid = '1'"), 0);
    EXPECT_EQ(count("select count(*) from duty"), 0);
    EXPECT_EQ(count("select count(*) from build"), 1); // the other kind of row stays
    EXPECT_EQ(count("select count(*) from nation where nation = '汉族'"), 0);
}

TEST_P(CategoryListEditorTest, DeletingFromAnEmptyListSaysSo) {
    exec("delete from duty");
    CategoryListEditor editor(context, categoryListSetup(CategoryList::ClassDuties));
    editor.deleteButton()->click();
    EXPECT_EQ(fakes.messages.texts(), QStringList{"对不起，已无条目可删除"});
    EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Information);
}

TEST_P(CategoryListEditorTest, ANonAdministratorViewsButCannotChange) {
    session.isAdmin = false;
    for (CategoryList list : {CategoryList::Classes, CategoryList::ClassDuties,
                              CategoryList::StaffDuties, CategoryList::Nations}) {
        CategoryListEditor editor(context, categoryListSetup(list));
        const std::string label = categoryListSetup(list).windowClass.toStdString();
        SCOPED_TRACE(label);
        EXPECT_FALSE(shown(editor).isEmpty()) << label;
        EXPECT_FALSE(editor.addButton()->isEnabled()) << label;
        EXPECT_FALSE(editor.deleteButton()->isEnabled()) << label;
        EXPECT_TRUE(editor.exitButton()->isEnabled()) << label;
        type(editor, QStringList(editor.inputs().size(), QStringLiteral("新的")));
        editor.addButton()->click();
        editor.deleteButton()->click();
        const QAbstractItemModel* model = editor.listView()->model();
        EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable)) << label;
    }
    EXPECT_EQ(count("select count(*) from class"), 2);
    EXPECT_EQ(count("select count(*) from duty"), 1);
    EXPECT_EQ(count("select count(*) from build"), 2);
    EXPECT_EQ(count("select count(*) from nation"), 3);
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

// Leaving with a change nobody stored asks first: 是 stores it, 否 lets it go, 取消 stays.
TEST_P(CategoryListEditorTest, ExitAsksBeforeAPendingChangeGoes) {
    const QList<std::tuple<QMessageBox::StandardButton, bool, QString>> answers = {
        {QMessageBox::No, true, QStringLiteral("汉族")},
        {QMessageBox::Cancel, false, QStringLiteral("汉族")},
        {QMessageBox::Yes, true, QStringLiteral("改过的")},
    };
    for (const auto& [answer, closes, stored] : answers) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        Dataset& nations = *dm.lists.nations;
        ASSERT_TRUE(nations.refresh());
        CategoryListEditor editor(context, categoryListSetup(CategoryList::Nations));
        ASSERT_TRUE(nations.edit());
        ASSERT_TRUE(nations.setValue(QStringLiteral("nation"), QStringLiteral("改过的")));
        fakes.messages.answers.enqueue(answer);
        editor.setResult(-1); // closing sets it
        editor.exitButton()->click();
        EXPECT_EQ(fakes.messages.texts().value(0), QStringLiteral("是否保存修改？"));
        EXPECT_EQ(editor.result() == QDialog::Rejected, closes) << answer;
        EXPECT_EQ(nations.isEditing(), !closes) << answer;
        EXPECT_EQ(count("select count(*) from nation where nation = '改过的'") == 1,
                  stored == u"改过的")
            << answer;
        nations.cancel();
        EXPECT_TRUE(nations.refresh());
        if (stored == u"改过的") {
            ASSERT_TRUE(dm.database()
                            .exec(QStringLiteral(
                                "update nation set nation = '汉族' where nation = '改过的'"))
                            .ok);
        }
        fakes.messages.shown.clear();
    }
    // opened for editing with nothing typed: no question
    CategoryListEditor editor(context, categoryListSetup(CategoryList::Classes));
    ASSERT_TRUE(dm.lists.classes->edit());
    editor.exitButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(dm.lists.classes->isEditing());
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_P(CategoryListEditorTest, MainWindowCommandsOpenTheEditors) {
    CommandTable commands;
    registerListsCommands(commands, context);
    for (const QString& name :
         {cmd::nationList, cmd::classList, cmd::classDutyList, cmd::staffDutyList})
        EXPECT_TRUE(commands.run(name, nullptr)) << name.toStdString();
    EXPECT_EQ(fakes.modals.titles,
              (QStringList{"民族类别设置", "班级类别设置", "职务设置", "教工职务设置管理"}));
}

TEST_P(CategoryListEditorTest, EnterAddsAndEscapeCloses) {
    CategoryListEditor editor(context, categoryListSetup(CategoryList::ClassDuties));
    editor.show();
    editor.inputs()[0]->setText(QStringLiteral("学习委员"));
    QTest::keyClick(editor.inputs()[0], Qt::Key_Return);
    EXPECT_EQ(count("select count(*) from duty where dutyname = '学习委员'"), 1);
    QTest::keyClick(editor.inputs()[0], Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

TEST_P(CategoryListEditorTest, LayoutCarriesTheCaptions) {
    CategoryListEditor classes(context, categoryListSetup(CategoryList::Classes));
    EXPECT_EQ(classes.addButton()->text(), QStringLiteral("保存并新添"));
    EXPECT_TRUE(classes.addButton()->isDefault());
    EXPECT_EQ(classes.inputs()[0]->accessibleName(), QStringLiteral("班级编号："));
    EXPECT_EQ(classes.inputs()[1]->accessibleName(), QStringLiteral("班级名称："));
    EXPECT_EQ(classes.listView()->accessibleName(), QStringLiteral("班级列表"));
    const QAbstractItemModel* model = classes.listView()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("班级编号"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("班级名称"));

    CategoryListEditor duties(context, categoryListSetup(CategoryList::StaffDuties));
    EXPECT_EQ(duties.addButton()->text(), QStringLiteral("增加"));
    EXPECT_EQ(duties.inputs()[0]->accessibleName(), QStringLiteral("输入："));
    EXPECT_EQ(duties.listView()->accessibleName(), QStringLiteral("教工职务设置"));
}

} // namespace

// A duplicate check the database cannot run says why (the engine's message), stores
// nothing and keeps the entry typed.
TEST_P(CategoryListEditorTest, ADuplicateCheckTheDatabaseCannotRunSaysWhyAndStoresNothing) {
    ASSERT_TRUE(
        test::failCaseInsensitiveComparisons(dm.database(), QStringLiteral("database is locked")));
    for (CategoryList list : {CategoryList::Classes, CategoryList::ClassDuties,
                              CategoryList::StaffDuties, CategoryList::Nations}) {
        const CategoryListSetup& setup = categoryListSetup(list);
        fakes.messages.shown.clear();
        CategoryListEditor editor(context, setup);
        const QStringList texts = editor.inputs().size() == 2
                                      ? QStringList{QStringLiteral("9"), QStringLiteral("新班")}
                                      : QStringList{QStringLiteral("新项")};
        type(editor, texts);
        editor.addButton()->click();
        ASSERT_EQ(fakes.messages.shown.size(), 1) << int(list);
        EXPECT_EQ(fakes.messages.shown[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(fakes.messages.shown[0].text.contains(QStringLiteral("database is locked")));
        EXPECT_EQ(typed(editor), texts);
        EXPECT_FALSE((dm.lists.*setup.dataset)->isEditing());
        EXPECT_EQ(dm.database()
                      .exec(QStringLiteral("select count(*) from %1 where %2 = ?")
                                .arg(setup.table, setup.inputs.last().column),
                            {texts.last()})
                      .rows.value(0)
                      .value(0)
                      .toInt(),
                  0)
            << int(list);
    }
}

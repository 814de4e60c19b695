/*
 * Holds the four category lists as data and does the two database steps an editor needs around a
 * new entry. Each setup names its table, columns, messages and dataset, and categoryEntryExists
 * and storeCategoryEntry work from that data alone, so neither knows which list it serves. The
 * first queries the database directly, the second writes through the dataset. Storing does not
 * look for duplicates, so a caller that wants unique entries has to ask first.
 */
#include "categorylists.h"

#include "store/database.h"
#include "store/datamodule.h"
#include "store/sqldialect.h"

namespace zlv {
namespace {

const QString emptyCategory = QStringLiteral("对不起，不能增加空类别");
const QString recordExists = QStringLiteral("对不起，该记录已经存在，不能重复输入！   ");
const QString deleteRecord = QStringLiteral("您确定要删除该当前记录吗！    ");

// The one setup with two inputs. The indexes in duplicateOrder refer to positions in inputs, so
// reordering the inputs means changing {1, 0} as well.
CategoryListSetup classes() {
    return {
        .windowClass = QStringLiteral("Tclassfrm"),
        .caption = QStringLiteral("班级类别设置"),
        .listHeading = QStringLiteral("班级列表"),
        .inputHeading = QStringLiteral("班级信息输入："),
        .addButton = QStringLiteral("保存并新添"),
        .dataset = &ListStore::classes,
        .table = QStringLiteral("class"),
        .rowCondition = {},
        .newRowValues = {},
        .inputs = {{QStringLiteral("班级编号："), QStringLiteral("depid"),
                    QStringLiteral("班级编号")},
                   {QStringLiteral("班级名称："), QStringLiteral("cname"),
                    QStringLiteral("班级名称")}},
        .duplicateOrder = {1, 0}, // the name first, then the number
        .sortedByFirstColumn = true,
        .emptyMessage = QStringLiteral("对不起，班级信息不能为空！  "),
        .duplicateMessage = QStringLiteral("对不起，不能输入重复信息！   "),
        .clearsInputsAfterDuplicate = false,
        .reloadsBeforeAdding = true,
        .clearsInputsAfterAdding = true,
        .deleteQuestion = QStringLiteral("您确定要删除该班级吗！    "),
        .clearsInputsAfterDeleting = true,
    };
}

// Also the starting point for staffDuties() and nations(): a value changed here reaches both of
// them unless they override it.
CategoryListSetup classDuties() {
    return {
        .windowClass = QStringLiteral("Tdutyform"),
        .caption = QStringLiteral("职务设置"),
        .listHeading = QStringLiteral("班级职务设置"),
        .inputHeading = QStringLiteral("类别"),
        .addButton = QStringLiteral("增加"),
        .dataset = &ListStore::classDuties,
        .table = QStringLiteral("duty"),
        .rowCondition = {},
        .newRowValues = {},
        .inputs = {{QStringLiteral("输入："), QStringLiteral("dutyname"), {}}},
        .duplicateOrder = {0},
        .sortedByFirstColumn = false,
        .emptyMessage = emptyCategory,
        .duplicateMessage = recordExists,
        .clearsInputsAfterDuplicate = true,
        .reloadsBeforeAdding = false,
        .clearsInputsAfterAdding = true,
        .deleteQuestion = deleteRecord,
        .clearsInputsAfterDeleting = false,
    };
}

CategoryListSetup staffDuties() {
    CategoryListSetup setup = classDuties();
    setup.windowClass = QStringLiteral("TjobForm");
    setup.caption = QStringLiteral("教工职务设置管理");
    setup.listHeading = QStringLiteral("教工职务设置");
    setup.dataset = &ListStore::staffDuties;
    setup.table = QStringLiteral("build");
    // The condition and the value set on new rows have to agree. If a new row were stored without
    // special = 1, the duplicate test would not count it and the same name could be added again.
    setup.rowCondition = QStringLiteral("special = 1");
    setup.newRowValues = {{QStringLiteral("special"), 1}};
    setup.inputs = {{QStringLiteral("输入："), QStringLiteral("name"), {}}};
    return setup;
}

CategoryListSetup nations() {
    CategoryListSetup setup = classDuties();
    setup.windowClass = QStringLiteral("Tnationfrm");
    setup.caption = QStringLiteral("民族类别设置");
    setup.listHeading = QStringLiteral("民族类别设置");
    setup.dataset = &ListStore::nations;
    setup.table = QStringLiteral("nation");
    setup.inputs = {{QStringLiteral("输入："), QStringLiteral("nation"), {}}};
    // From here on nations differ from the duties in behaviour too: the inputs keep their text
    // after a duplicate and after adding, and the list reloads before an entry is added.
    setup.duplicateMessage = QStringLiteral("对不起，该民族已经存在，不能重复输入！   ");
    setup.clearsInputsAfterDuplicate = false;
    setup.reloadsBeforeAdding = true;
    setup.clearsInputsAfterAdding = false;
    setup.deleteQuestion = QStringLiteral("您确定要删除该民族吗！    ");
    return setup;
}

} // namespace

// The array follows the order of the CategoryList enumerators, because the enumerator's value is
// the index: Nations is 3 and picks the fourth setup. A new list needs its place in both. The
// setups are built on the first call and stay for the rest of the program, so callers may keep the
// reference.
const CategoryListSetup& categoryListSetup(CategoryList list) {
    static const CategoryListSetup setups[] = {classes(), classDuties(), staffDuties(), nations()};
    return setups[int(list)];
}

// The text is passed as a bound parameter, while table, column and condition become part of the
// statement and must therefore come from a setup, not from input. For staff duties the count runs
// over build, compares name and adds "and special = 1".
std::optional<bool> categoryEntryExists(Database& db, const CategoryListSetup& setup,
                                        const CategoryInput& input, const QString& text,
                                        QString* error) {
    // "Class A" and "class a" are one entry
    QString statement = QStringLiteral("select count(*) from %1 where %2")
                            .arg(setup.table, equalsIgnoringCase(input.column));
    if (!setup.rowCondition.isEmpty())
        statement += QStringLiteral(" and ") + setup.rowCondition;
    const SqlResult result = db.exec(statement, {text});
    if (!result.ok) {
        *error = result.error;
        return std::nullopt;
    }
    return !result.rows.isEmpty() && result.rows.first().value(0).toInt() > 0;
}

// Works in the order append, set values, post. Once append has succeeded, the function ends in
// either post or cancel, so no half-filled row stays pending.
bool storeCategoryEntry(Dataset& dataset, const CategoryListSetup& setup,
                        const QStringList& texts) {
    if (!dataset.append())
        return false;
    bool filled = true;
    // After the first refused value the && skips the remaining ones. A text missing from the list
    // is set as an empty string, since value(i) tolerates an index past the end.
    for (int i = 0; i < setup.inputs.size(); ++i)
        filled = filled && dataset.setValue(setup.inputs[i].column, texts.value(i));
    for (auto it = setup.newRowValues.cbegin(); it != setup.newRowValues.cend(); ++it)
        filled = filled && dataset.setValue(it.key(), it.value());
    if (filled && dataset.post())
        return true;
    dataset.cancel();
    return false;
}

} // namespace zlv

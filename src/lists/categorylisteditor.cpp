#include "categorylisteditor.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "app/pendingchanges.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <memory>
#include <tuple>

namespace zlv {
namespace {

const QString notice = QStringLiteral("提示信息");

QList<GridColumn> gridColumns(const CategoryListSetup& setup) {
    QList<GridColumn> columns;
    for (const CategoryInput& input : setup.inputs)
        columns << GridColumn{input.column, input.gridTitle};
    return columns;
}

} // namespace

CategoryListEditor::CategoryListEditor(AppContext& context, const CategoryListSetup& setup,
                                       QWidget* parent)
    : ListEditorDialog({setup.caption, setup.listHeading, setup.inputHeading, setup.addButton},
                       context.session.isAdmin, parent)
    , m_context(context)
    , m_setup(setup)
    , m_dataset(*(context.dm.lists.*setup.dataset)) {
    setObjectName(setup.windowClass);
    std::ignore = m_dataset.open(); // a failure leaves the list empty, without a message

    m_view = createListView();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers); // changes go through the checks
    setListView(m_view);
    sortList();

    for (const CategoryInput& input : setup.inputs)
        addInput(input.label);
}

QAbstractItemView* CategoryListEditor::createListView() {
    auto* model = new DatasetModel(&m_dataset, gridColumns(m_setup), this);
    if (m_setup.sortedByFirstColumn) {
        auto* grid = new DataGrid(model);
        grid->reportFailuresTo(m_context.services.messages);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        return grid;
    }
    // A plain list keeps the query's order (a grid sorts by its first column when it is made).
    auto* list = new QListView;
    // while a row goes (a cancelled entry) the list moves its own selection, no move of the user's
    // (known before the list hears of it)
    auto removingRows = std::make_shared<bool>(false);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, list,
            [removingRows] { *removingRows = true; });
    connect(model, &QAbstractItemModel::rowsRemoved, list,
            [removingRows] { *removingRows = false; });
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto showCurrent = [list, model](int row) {
        if (row >= 0 && list->currentIndex().row() != row)
            list->setCurrentIndex(model->index(row, 0));
    };
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, list, showCurrent, removingRows](const QModelIndex& current) {
                if (*removingRows || !current.isValid() || m_dataset.recNo() == current.row() ||
                    m_dataset.moveTo(current.row()))
                    return;
                // the record could not be left: the selection stays on it
                QMetaObject::invokeMethod(
                    list, [this, showCurrent] { showCurrent(m_dataset.recNo()); },
                    Qt::QueuedConnection);
                reportUnlessOk(false, m_dataset, m_context.services.messages, this);
            });
    connect(&m_dataset, &Dataset::currentChanged, list, showCurrent);
    connect(model, &QAbstractItemModel::modelReset, list,
            [this, showCurrent] { showCurrent(m_dataset.recNo()); });
    showCurrent(m_dataset.recNo());
    return list;
}

void CategoryListEditor::sortList() {
    if (m_setup.sortedByFirstColumn)
        static_cast<DataGrid*>(m_view)->sortByColumn(0, Qt::AscendingOrder);
}

void CategoryListEditor::clearInputs() {
    for (QLineEdit* input : inputs())
        input->clear();
}

void CategoryListEditor::addEntry() {
    QStringList texts;
    for (const QLineEdit* input : inputs())
        texts << input->text();

    MessageService& messages = m_context.services.messages;
    for (const QString& text : texts) {
        if (text.trimmed().isEmpty()) {
            messages.info(this, m_setup.emptyMessage, notice);
            return;
        }
    }
    for (int i : m_setup.duplicateOrder) {
        QString error;
        const std::optional<bool> exists = categoryEntryExists(
            m_context.dm.database(), m_setup, m_setup.inputs[i], texts[i].trimmed(), &error);
        if (!exists) {
            // a check the database cannot run stores nothing; the entry stays typed
            messages.error(this, error);
            focusFirstInput();
            return;
        }
        if (*exists) {
            messages.warning(this, m_setup.duplicateMessage, notice);
            if (m_setup.clearsInputsAfterDuplicate)
                clearInputs();
            focusFirstInput();
            return;
        }
    }

    if (m_setup.reloadsBeforeAdding) {
        std::ignore = m_dataset.refresh(); // a failed reload keeps the rows shown
        sortList();
    }
    // an entry that cannot be stored says why and stays typed for another try
    if (!storeCategoryEntry(m_dataset, m_setup, texts))
        reportUnlessOk(false, m_dataset, m_context.services.messages, this);
    else if (m_setup.clearsInputsAfterAdding)
        clearInputs();
    focusFirstInput();
}

void CategoryListEditor::deleteEntry() {
    MessageService& messages = m_context.services.messages;
    if (m_dataset.isEmpty()) {
        messages.info(this, QStringLiteral("对不起，已无条目可删除"), notice);
        return;
    }
    if (!messages.askYesNo(this, m_setup.deleteQuestion, notice, QMessageBox::Warning))
        return;
    // a failure leaves the entry in the list, without a message
    std::ignore = m_dataset.deleteRecord();
    if (m_setup.clearsInputsAfterDeleting)
        clearInputs();
}

void CategoryListEditor::reject() {
    if (mayCloseWithPendingChanges({&m_dataset}, m_context.services.messages, this))
        ListEditorDialog::reject();
}

int execCategoryListEditor(AppContext& context, CategoryList list, QWidget* owner) {
    CategoryListEditor editor(context, categoryListSetup(list), owner);
    return context.services.modals.exec(editor);
}

} // namespace zlv

/*
 * Builds a row of buttons for one dataset and enables them to match its state. A click goes
 * through run(), which calls the matching dataset operation, hands the outcome to reportUnlessOk()
 * and updates the buttons. The dataset's own signals lead to updateButtons() too, so moves and
 * edits made elsewhere are followed as well.
 */
#include "dbnavigator.h"

#include "app/datasetfailures.h"
#include "app/services.h"
#include "store/dataset.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zlv {

DbNavigator::DbNavigator(Dataset* dataset, MessageService& messages, QWidget* parent)
    : QWidget(parent)
    , m_dataset(dataset)
    , m_messages(messages) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // updateButtons() looks up every Button in m_buttons, so one left out of this list would give
    // it a null pointer.
    const QList<std::pair<Button, QString>> captions{
        {Button::First, QStringLiteral("首条")},  {Button::Prior, QStringLiteral("前条")},
        {Button::Next, QStringLiteral("后条")},   {Button::Last, QStringLiteral("末条")},
        {Button::Insert, QStringLiteral("增加")}, {Button::Delete, QStringLiteral("删除")},
        {Button::Edit, QStringLiteral("修改")},   {Button::Post, QStringLiteral("保存")},
        {Button::Cancel, QStringLiteral("取消")}, {Button::Refresh, QStringLiteral("刷新")}};
    for (const auto& [which, caption] : captions) {
        auto* b = new QPushButton(caption, this);
        b->setAccessibleName(caption);
        // In a dialog a push button is auto-default, and Enter in an input box could then press
        // one of these.
        b->setAutoDefault(false);
        layout->addWidget(b);
        m_buttons.insert(which, b);
        connect(b, &QPushButton::clicked, this, [this, which] { run(which); });
    }
    connect(dataset, &Dataset::stateChanged, this, &DbNavigator::updateButtons);
    connect(dataset, &Dataset::currentChanged, this, &DbNavigator::updateButtons);
    connect(dataset, &Dataset::reset, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::run(Button which) {
    Dataset& ds = *m_dataset;
    bool ok = true;
    switch (which) {
    case Button::First:
        ok = ds.first();
        break;
    case Button::Prior:
        ok = ds.prior();
        break;
    case Button::Next:
        ok = ds.next();
        break;
    case Button::Last:
        ok = ds.last();
        break;
    case Button::Insert:
        ok = ds.insert();
        break;
    case Button::Delete:
        // With no record to delete, the request counts as done: deleteRecord() is not called and
        // no failure is reported.
        ok = ds.isEmpty() || ds.deleteRecord();
        break;
    case Button::Edit:
        ok = ds.edit();
        break;
    case Button::Post:
        ok = ds.post();
        break;
    case Button::Cancel:
        // No result is taken from cancel(), so ok stays true and nothing is reported.
        ds.cancel();
        break;
    case Button::Refresh:
        ok = ds.refresh();
        break;
    }
    reportUnlessOk(ok, ds, m_messages, window());
    updateButtons();
}

void DbNavigator::updateButtons() {
    const bool active = m_dataset->isActive();
    const bool editing = m_dataset->isEditing();
    const bool browsing = active && !editing;
    // While a record of a filled dataset is being edited, Edit goes off, Post and Cancel come on,
    // and the moves, Insert and Delete stay available. An active but empty dataset that is not
    // being edited leaves only Insert and Refresh.
    const bool rows = active && !m_dataset->isEmpty();
    for (Button b : {Button::First, Button::Prior, Button::Next, Button::Last})
        m_buttons[b]->setEnabled(rows);
    m_buttons[Button::Insert]->setEnabled(active);
    m_buttons[Button::Delete]->setEnabled(rows);
    m_buttons[Button::Edit]->setEnabled(browsing && rows);
    m_buttons[Button::Post]->setEnabled(editing);
    m_buttons[Button::Cancel]->setEnabled(editing);
    m_buttons[Button::Refresh]->setEnabled(active);
}

} // namespace zlv

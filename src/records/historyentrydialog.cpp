/*
 * Edits one entry of a detail dataset through controls bound directly to its columns, so input
 * lands in the pending record rather than in the dialog. The setup decides the captions, the
 * optional fields and who may store. Both save buttons store through the dataset and report
 * failures; each way of closing ends in done(), which decides whether pending input is dropped.
 */
#include "historyentrydialog.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "store/datamodule.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbentry.h"
#include "widgets/dbfieldlink.h"
#include "widgets/dbmemo.h"
#include "widgets/formlayout.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {
HistoryEntryDialog::HistoryEntryDialog(AppContext& context, Dataset& dataset, const Setup& setup,
                                       QWidget* parent)
    : QDialog(parent)
    , m_messages(context.services.messages)
    , m_dataset(dataset)
    , m_entry(new DbEntry(dataset, this))
    , m_focusTypeOnShow(setup.focusTypeOnShow)
    , m_closeBoxCancels(setup.closeBoxCancels) {
    setWindowTitle(setup.caption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(setup.heading);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    auto* required = new QGroupBox(QStringLiteral(" 必填信息 "));
    auto* requiredForm = new QFormLayout(required);
    auto* type = new DbComboBox(&dataset, setup.typeColumn, setup.types);
    // Kept so that showEvent() can put the focus here.
    m_typeBox = type;
    requiredForm->addRow(captionFor(setup.typeCaption, type), type);
    layout->addWidget(required);

    auto* optional = new QGroupBox(QStringLiteral(" 选填信息 "));
    auto* optionalForm = new QFormLayout(optional);
    for (const Field& f : setup.optional) {
        // Each control kind needs its own case below; without one, box would stay null when it is
        // passed on.
        QWidget* box = nullptr;
        switch (f.control) {
        case Control::Date: {
            auto* date = new DbDateEdit(&dataset, f.column);
            box = date;
            break;
        }
        case Control::Line: {
            auto* line = new DbEdit(&dataset, f.column);
            box = line;
            break;
        }
        case Control::Memo: {
            auto* memo = new DbMemo(&dataset, f.column);
            box = memo;
            break;
        }
        }
        optionalForm->addRow(captionFor(f.caption, box), box);
    }
    layout->addWidget(optional);

    auto* buttons = new QDialogButtonBox;
    // The action role leaves the dialog open, as further entries may follow. The buttons are
    // connected one by one, not through the box's accepted and rejected signals.
    m_saveAndNew = buttons->addButton(QStringLiteral("保存并新添"), QDialogButtonBox::ActionRole);
    m_save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    m_close = buttons->addButton(setup.closeCaption, QDialogButtonBox::RejectRole);
    for (QPushButton* b : {m_saveAndNew, m_save, m_close})
        b->setAccessibleName(b->text());
    m_save->setDefault(true);
    layout->addWidget(buttons);
    connect(m_saveAndNew, &QPushButton::clicked, this, &HistoryEntryDialog::saveAndNew);
    connect(m_save, &QPushButton::clicked, this, &HistoryEntryDialog::save);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Without administrator rights the entry can be viewed and closed, but neither button stores
    // it.
    if (setup.adminOnly && !context.session.isAdmin) {
        m_saveAndNew->setEnabled(false);
        m_save->setEnabled(false);
    }
}

void HistoryEntryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_focusTypeOnShow)
        m_typeBox->setFocus();
}

// QDialog::closeEvent() calls reject() and so reaches done() before it returns. The flag is set
// just for that time, which lets done() tell the title bar's close box from the close button or
// Escape.
void HistoryEntryDialog::closeEvent(QCloseEvent* event) {
    m_closingByBox = true;
    QDialog::closeEvent(event);
    m_closingByBox = false;
}

// On success the entry is stored and a new one started in the same dialog, so the bound controls
// go on to the new record.
void HistoryEntryDialog::saveAndNew() {
    // a refused store keeps the entry open with its input; a database failure says why
    reportUnlessOk(m_entry->storeAndStartNew(), m_dataset, m_messages, this);
}

void HistoryEntryDialog::save() {
    // an entry nobody typed into is never stored: it goes as the dialog closes, as does a
    // refused entry; one the database cannot store stays
    if (mayCloseAfterStore(m_dataset.leaveRecord(), m_dataset, m_messages, this))
        accept();
}

// Runs for accept() and reject() alike. After a successful save nothing is pending, so the cancel
// has no input to drop. Only the close box, with m_closeBoxCancels false, leaves the pending entry
// in the dataset for the caller. The cancel comes before the base call, so the dataset is settled
// by the time the dialog reports its result.
void HistoryEntryDialog::done(int result) {
    if (m_closeBoxCancels || !m_closingByBox)
        m_dataset.cancel(); // whatever is still pending goes
    QDialog::done(result);
}

} // namespace zlv

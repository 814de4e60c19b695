/*
 * Shows the contacts in a window and runs the commands on them, all against the one address book
 * dataset that the data module shares. The first showing loads every row and sorts the list;
 * choosing a field or searching replaces the rows in that same dataset, so a new contact's dialog
 * left open is closed afterwards. Adding and changing go through PersonDialog, while deleting and
 * printing act on the dataset directly. Closing passes through done(), which asks about pending
 * changes, and the destructor cancels whatever is still pending.
 */
#include "addressbookwindow.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "app/pendingchanges.h"
#include "contactlistreport.h"
#include "containssearch.h"
#include "persondialog.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/columnsearch.h"
#include "store/datamodule.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/formlayout.h"
#include "widgets/inputrefusal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
namespace {

const QString kAddressTable = QStringLiteral("address");

} // namespace

// The owner scope joins the affairs rules to this window, so that a refusal raised while a contact
// is stored has a window to appear over.
AddressBookWindow::AddressBookWindow(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_ownerScope(AffairsRules::of(context.dm), this) {
    setWindowTitle(QStringLiteral("地址信息"));
    resize(960, 560);
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("新增"));
    m_editButton = new QPushButton(QStringLiteral("修改"));
    m_deleteButton = new QPushButton(QStringLiteral("删除"));
    m_printButton = new QPushButton(QStringLiteral("打印"));
    m_exitButton = new QPushButton(QStringLiteral("退出"));
    for (QPushButton* b :
         {m_addButton, m_editButton, m_deleteButton, m_printButton, m_exitButton}) {
        b->setAccessibleName(b->text());
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
        // whichever of these has the focus. With that off, Enter goes to the default button, which
        // is the search button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(buildSearchArea());
    connect(m_addButton, &QPushButton::clicked, this, &AddressBookWindow::addContact);
    connect(m_editButton, &QPushButton::clicked, this, &AddressBookWindow::editContact);
    connect(m_deleteButton, &QPushButton::clicked, this, &AddressBookWindow::deleteContact);
    connect(m_printButton, &QPushButton::clicked, this, &AddressBookWindow::printList);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* model = new DatasetModel(context.dm.affairs.addressBook,
                                   {{QStringLiteral("name"), QStringLiteral("姓名"), 80},
                                    {QStringLiteral("sex"), QStringLiteral("性别"), 40},
                                    {QStringLiteral("birth"), QStringLiteral("出生年月"), 90},
                                    {QStringLiteral("phone1"), QStringLiteral("联系电话"), 100},
                                    {QStringLiteral("qq"), QStringLiteral("网络QQ"), 90},
                                    {QStringLiteral("mobile"), QStringLiteral("移动电话"), 100},
                                    {QStringLiteral("email"), QStringLiteral("EMAIL"), 150},
                                    {QStringLiteral("address"), QStringLiteral("联系地址"), 200}},
                                   this);
    // contacts change in the person dialog only, so the list cannot bypass its rights
    m_contactList = new DataGrid(model);
    m_contactList->reportFailuresTo(m_context.services.messages);
    m_contactList->setAccessibleName(QStringLiteral("通讯录"));
    // The filter lets this window see Insert and Delete before the list handles them itself.
    m_contactList->installEventFilter(this);
    connect(m_contactList, &QAbstractItemView::doubleClicked, this,
            &AddressBookWindow::editContact);
    layout->addWidget(m_contactList, 1);

    // read once: a window keeps the rights it was created with
    m_addButton->setEnabled(context.session.isAdmin);
    // The edit button stays enabled for everybody: without administrator rights the dialog still
    // opens for reading, and editContact() then starts no edit.
    m_deleteButton->setEnabled(context.session.isAdmin);
}

// The dialog is a child of this window, so Qt would delete it too, but only after the members here
// are gone; deleting it first keeps the order right. The pointer may be null, which delete
// accepts. The cancel matters because the dataset is shared and would otherwise keep a half-made
// edit after the window has gone.
AddressBookWindow::~AddressBookWindow() {
    delete m_newContactDialog.data(); // drops its pending contact
    m_context.dm.affairs.addressBook->cancel();
}

// Null when no such dialog exists: the dialog deletes itself on closing, and the QPointer then
// clears itself.
PersonDialog* AddressBookWindow::newContactDialog() const {
    return m_newContactDialog;
}

QWidget* AddressBookWindow::buildSearchArea() {
    auto* area = new QGroupBox;
    auto* row = new QHBoxLayout(area);
    m_searchFieldBox = new QComboBox;
    // Entries go in with the order of contactSearchFields(), because search() uses the position in
    // the box as the index into that list.
    for (const ListSearchField& field : contactSearchFields())
        m_searchFieldBox->addItem(field.entry);
    m_searchTextBox = new QLineEdit;
    refuseUnsearchableInput(*m_searchTextBox);
    m_searchButton = new QPushButton(QStringLiteral("执行查询"));
    m_searchButton->setAccessibleName(m_searchButton->text());
    m_searchButton->setDefault(true);
    row->addWidget(captionFor(QStringLiteral("查询条件"), m_searchFieldBox));
    row->addWidget(m_searchFieldBox);
    row->addWidget(captionFor(QStringLiteral("查询内容"), m_searchTextBox));
    row->addWidget(m_searchTextBox, 1);
    row->addWidget(m_searchButton);
    // The activated signal comes only from the user's choice, so the setCurrentIndex(0) in
    // showEvent() does not load the rows a second time.
    connect(m_searchFieldBox, &QComboBox::activated, this, &AddressBookWindow::chooseSearchField);
    connect(m_searchButton, &QPushButton::clicked, this, &AddressBookWindow::search);
    return area;
}

void AddressBookWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events can come again, for example after the window was hidden. Only the first one
    // resets the field and loads all rows; otherwise a later one would throw away the current
    // search.
    if (m_shown)
        return;
    m_shown = true;
    m_searchFieldBox->setCurrentIndex(0);
    m_searchTextBox->setFocus();
    // a search ends with the window that made it; a failed open shows an empty list
    std::ignore = showAllRows(*m_context.dm.affairs.addressBook, kAddressTable);
    sortByName();
}

bool AddressBookWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_contactList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // the keys act as the buttons, so they are locked with them
        if (key == Qt::Key_Insert) {
            // The key is consumed even when the button is locked, so the list never gets to act on
            // it by its own means.
            if (m_addButton->isEnabled())
                addContact();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (m_deleteButton->isEnabled())
                deleteContact();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddressBookWindow::sortByName() {
    // Column 0 is the name, the first column given to the model in the constructor; if the columns
    // are reordered, this number has to follow.
    m_contactList->sortByColumn(0, Qt::DescendingOrder);
}

// Choosing a field ends the current search and shows all contacts again, but leaves the typed text
// in place. If the rows cannot be reloaded, the new contact's dialog stays open, since its record
// may still be pending.
void AddressBookWindow::chooseSearchField() {
    Dataset& contacts = *m_context.dm.affairs.addressBook;
    if (!reportUnlessOk(showAllRows(contacts, kAddressTable), contacts, m_context.services.messages,
                        this))
        return;
    closeNewContactDialog();
    sortByName();
}

void AddressBookWindow::search() {
    const int index = m_searchFieldBox->currentIndex();
    // An empty choice gives index -1, which must not reach the list lookup below. Index 2, for
    // example, picks the birth field, whose date flag then travels with it into the search.
    if (index < 0)
        return;
    const ListSearchField& field = contactSearchFields()[index];
    Dataset& contacts = *m_context.dm.affairs.addressBook;
    // a contact the rules would not let go keeps its input; the search waits
    if (!reportUnlessOk(searchContaining(contacts, kAddressTable, field, m_searchTextBox->text()),
                        contacts, m_context.services.messages, this))
        return;
    closeNewContactDialog();
    sortByName();
}

// The new contact's dialog edits the record it started: once a search has stored that record or
// let it go, the dialog would show another contact, so it goes too.
void AddressBookWindow::closeNewContactDialog() {
    if (m_newContactDialog)
        m_newContactDialog->close();
}

void AddressBookWindow::addContact() {
    // The button and the key are already locked without the right; this check also covers a direct
    // call, as the method is public.
    if (!m_context.session.isAdmin)
        return;
    if (!m_newContactDialog) {
        m_newContactDialog = new PersonDialog(m_context, this);
        // Closing destroys the dialog and clears m_newContactDialog, so the next call builds a
        // fresh one. While it is open, further calls reuse it.
        m_newContactDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_newContactDialog->setModal(false);
    }
    m_newContactDialog->show();
    m_newContactDialog->raise();
    m_newContactDialog->activateWindow();
    Dataset* contacts = m_context.dm.affairs.addressBook;
    // When a new contact is already being entered, the call only brings its dialog forward and
    // starts no second record.
    if (contacts->isActive() && contacts->state() != Dataset::State::Insert)
        std::ignore = contacts->append(); // a refused store of the pending one keeps it open
}

void AddressBookWindow::editContact() {
    {
        // The inner block destroys the dialog before edit() is called below, so its clean-up
        // cannot undo that edit.
        PersonDialog dialog(m_context, this);
        m_context.services.modals.exec(dialog);
    }
    Dataset* contacts = m_context.dm.affairs.addressBook;
    // an edit on an empty list would start a new contact instead
    if (m_context.session.isAdmin && contacts->isActive() && !contacts->isEmpty())
        std::ignore = contacts->edit();
}

// AffairsRules sets no delete rule on the address book, unlike notices and menus, so the question
// is asked here. Code that deletes a contact by another way has to ask for itself. The empty list
// is handled first, so nobody is asked about a record that does not exist.
void AddressBookWindow::deleteContact() {
    if (!m_context.session.isAdmin)
        return;
    Dataset* contacts = m_context.dm.affairs.addressBook;
    MessageService& messages = m_context.services.messages;
    const QString caption = QStringLiteral("提示信息");
    if (!contacts->isActive() || contacts->isEmpty()) {
        messages.warning(this, QStringLiteral("用户你好\r\r对不起，已无条目可删！     "), caption);
        return;
    }
    if (messages.askYesNo(this, QStringLiteral("您确定要删除当前记录吗？  "), caption,
                          QMessageBox::Information))
        std::ignore = contacts->deleteRecord(); // failures stay silent
}

void AddressBookWindow::printList() {
    const Dataset* contacts = m_context.dm.affairs.addressBook;
    // The report takes its rows from the same dataset as the list, so after a search it covers the
    // contacts found. A dataset that is not open prints nothing and shows no message.
    if (contacts->isActive())
        showReportPreview(
            m_context.services, this,
            prepareReport(contactListReport(), contacts, m_context.services.time.now().date()));
}

// QDialog's accept and reject both end in done(), so this one check covers them. When the answer
// is no, the base method is not called and the window stays open.
void AddressBookWindow::done(int result) {
    if (mayCloseWithPendingChanges({m_context.dm.affairs.addressBook}, m_context.services.messages,
                                   this))
        QDialog::done(result);
}

} // namespace zlv

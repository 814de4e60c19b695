/*
 * Edits a contact of the address book through fields bound to the dataset, so the dialog holds no
 * copy of the values. It does not choose the record: it shows the one the dataset stands on.
 * Storing posts the dataset, or goes through DbEntry when another contact is to follow. Accepting
 * and rejecting both lead to done(), which cancels what is still pending; the destructor cancels
 * too, for a dialog destroyed without done().
 */
#include "persondialog.h"

#include "app/appcontext.h"
#include "app/datasetfailures.h"
#include "handover.h"
#include "store/datamodule.h"
#include "widgets/dbcombo.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbedit.h"
#include "widgets/dbentry.h"
#include "widgets/dbmemo.h"
#include "widgets/formlayout.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {

PersonDialog::PersonDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_ownerScope(AffairsRules::of(context.dm), this)
    , m_entry(new DbEntry(*context.dm.affairs.addressBook, this)) {
    setWindowTitle(QStringLiteral("人员信息管理"));
    Dataset* contacts = context.dm.affairs.addressBook;
    // Makes an edit box bound to the named column; the box gets its parent when it is added to a
    // form.
    auto field = [contacts](const char* name) {
        return new DbEdit(contacts, QString::fromLatin1(name));
    };

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("人员信息"));
    QFont big = title->font();
    // Relative to the label's own font, so the heading grows with it: 10 points become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);

    auto* required = new QGroupBox(QStringLiteral(" 必填信息 "));
    auto* requiredForm = new QFormLayout(required);
    m_nameBox = field("name");
    requiredForm->addRow(captionFor(QStringLiteral("姓名"), m_nameBox), m_nameBox);
    layout->addWidget(required);

    auto* optional = new QGroupBox(QStringLiteral(" 选填信息 "));
    auto* form = new QFormLayout(optional);
    m_sexBox = new DbComboBox(contacts, QStringLiteral("sex"),
                              {QStringLiteral("男"), QStringLiteral("女")});
    m_birthBox = new DbDateEdit(contacts, QStringLiteral("birth"));
    m_phoneBox = field("phone1");
    m_mobileBox = field("mobile");
    m_qqBox = field("qq");
    m_emailBox = field("email");
    m_addressBox = field("address");
    m_remarkBox = new DbMemo(contacts, QStringLiteral("remark"));
    m_remarkBox->setFixedHeight(80);
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("性别"), m_sexBox},         {QStringLiteral("出身年月"), m_birthBox},
        {QStringLiteral("联系电话"), m_phoneBox},   {QStringLiteral("移动电话"), m_mobileBox},
        {QStringLiteral("网络QQ"), m_qqBox},        {QStringLiteral("EMAIL"), m_emailBox},
        {QStringLiteral("联系地址"), m_addressBox}, {QStringLiteral("备注"), m_remarkBox}};
    for (const auto& [caption, box] : rows)
        form->addRow(captionFor(caption, box), box);
    layout->addWidget(optional);

    auto* buttons = new QHBoxLayout;
    m_storeAndNewButton = new QPushButton(QStringLiteral("保存并新添"));
    m_storeButton = new QPushButton(QStringLiteral("保存"));
    m_closeButton = new QPushButton(QStringLiteral("关闭"));
    m_mailButton = new QPushButton(QStringLiteral("写信联系"));
    for (QPushButton* b : {m_storeAndNewButton, m_storeButton, m_closeButton, m_mailButton}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // QDialog clicks the default button on Enter; while it is disabled, as for a user without
    // rights, Enter stores nothing.
    m_storeButton->setDefault(true);
    layout->addLayout(buttons);
    connect(m_storeAndNewButton, &QPushButton::clicked, this, &PersonDialog::storeAndStartNew);
    connect(m_storeButton, &QPushButton::clicked, this, &PersonDialog::store);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_mailButton, &QPushButton::clicked, this, &PersonDialog::writeMail);

    // read once: a dialog keeps the rights it was created with
    m_storeAndNewButton->setEnabled(context.session.isAdmin);
    m_storeButton->setEnabled(context.session.isAdmin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PersonDialog::~PersonDialog() {
    cancelPending();
}

void PersonDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_nameBox->setFocus();
}

void PersonDialog::storeAndStartNew() {
    // Tested at the moment of the call, while the buttons keep the state from construction.
    if (!m_context.session.isAdmin)
        return;
    // a refused store has shown its message and leaves the contact open for editing; a database
    // failure says why
    Dataset* contacts = m_context.dm.affairs.addressBook;
    reportUnlessOk(m_entry->storeAndStartNew(), *contacts, m_context.services.messages, this);
    // The dialog stays open either way: the focus is ready for the next contact or for correcting
    // the refused one.
    m_nameBox->setFocus();
}

void PersonDialog::store() {
    if (!m_context.session.isAdmin)
        return;
    // With no change pending the dialog just closes. Otherwise the result of post() decides: if
    // closing is allowed, accept() runs done(), whose cancel drops a refused contact and finds
    // nothing pending after a successful store.
    Dataset* contacts = m_context.dm.affairs.addressBook;
    // a refused contact goes when the dialog closes; one the database cannot store stays
    if (!contacts->isEditing() ||
        mayCloseAfterStore(contacts->post(), *contacts, m_context.services.messages, this))
        accept();
}

// Reads the box and not the stored record, so an address typed but not yet saved is used. An empty
// box still gives a mail address, without recipient. The dialog stays open.
void PersonDialog::writeMail() {
    // no program for mail addresses: the user is told what is missing
    openOnDesktop(m_context.services, this, contactMailAddress(m_emailBox->text()));
}

// The cancel comes first, so the dataset is out of editing before the code that opened the dialog
// goes on.
void PersonDialog::done(int result) {
    cancelPending();
    QDialog::done(result);
}

void PersonDialog::cancelPending() {
    m_context.dm.affairs.addressBook->cancel();
}

} // namespace zlv

/*
 * Takes a typed or picked address, lets webAddress complete it and opens the result on the
 * desktop. visit() closes the dialog only when the hand-over succeeded; with nothing usable in the
 * box it returns and the dialog stays as it is.
 */
#include "webdialog.h"

#include "app/appcontext.h"
#include "handover.h"
#include "widgets/formlayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zlv {

WebDialog::WebDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context) {
    setWindowTitle(QStringLiteral("访问网站"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("系统会启动默认的浏览器程序 (如IE,Netscape等)来访问网站!   ")));

    auto* group = new QGroupBox(QStringLiteral(" 输入网址 "));
    auto* row = new QHBoxLayout(group);
    m_addressBox = new QComboBox;
    m_addressBox->setEditable(true);
    // Typed text is not added to the list, so the four entries stay the same while the dialog
    // lives.
    m_addressBox->setInsertPolicy(QComboBox::NoInsert);
    m_addressBox->setMinimumWidth(320);
    m_addressBox->addItems(
        {QStringLiteral("http://www.moe.gov.cn"), QStringLiteral("http://www.gov.cn"),
         QStringLiteral("http://www.baidu.com"), QStringLiteral("http://www.sina.com.cn")});
    // webAddress returns nothing for this starting text, so "访问" does nothing until an address is
    // typed or picked.
    m_addressBox->setCurrentText(QStringLiteral("about:blank"));
    auto* label = new QLabel(QStringLiteral("地址(&D)"));
    // The buddy lets the label's shortcut, Alt+D, move the focus to the box. The accessible name
    // is set separately, without the "(&D)" of the caption.
    label->setBuddy(m_addressBox);
    m_addressBox->setAccessibleName(QStringLiteral("地址"));
    row->addWidget(label);
    row->addWidget(m_addressBox, 1);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    m_visitButton = new QPushButton(QStringLiteral("访问"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"));
    for (QPushButton* b : {m_visitButton, m_cancelButton}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
    }
    m_visitButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_visitButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_visitButton, &QPushButton::clicked, this, &WebDialog::visit);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Centred last, once the layout holds everything that sets the dialog's size.
    centreOnScreen(*this);
}

void WebDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_addressBox->setFocus();
}

void WebDialog::visit() {
    const std::optional<QUrl> address = webAddress(m_addressBox->currentText());
    if (!address)
        return;
    // the browser's answer is not waited for; without one the user is told what is missing
    if (openOnDesktop(m_context.services, this, *address))
        accept();
}

} // namespace zlv

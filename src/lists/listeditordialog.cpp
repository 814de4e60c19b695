/*
 * Builds the frame shared by the list editors and leaves the list, the inputs and the actions to
 * the subclass. The constructor lays out empty areas, which the subclass then fills through
 * setListView and addInput. The buttons lead to the virtual addEntry and deleteEntry, and each
 * showing centres the window and puts the focus in the first input.
 */
#include "listeditordialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zlv {
namespace {

const QString hintAdd =
    QStringLiteral("输入你所要增加的条目，按回车键或点增加按钮，即可完成条目的增加！");
const QString hintDelete = QStringLiteral("选中列表框中的条目，点删除按忸即可完成对条目 的删除！");

QLabel* hintLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

ListEditorDialog::ListEditorDialog(const Texts& texts, bool isAdmin, QWidget* parent)
    : QDialog(parent)
    , m_listArea(new QWidget)
    , m_inputForm(new QFormLayout)
    , m_addButton(new QPushButton(texts.addButton))
    , m_deleteButton(new QPushButton(QStringLiteral("删除")))
    , m_exitButton(new QPushButton(QStringLiteral("退出")))
    , m_listHeading(texts.listHeading) {
    setWindowTitle(texts.caption);

    auto* listLayout = new QVBoxLayout(m_listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The heading has to be the first item in this layout, because setListView fetches it by index
    // 0.
    listLayout->addWidget(new QLabel(texts.listHeading));

    auto* inputBox = new QGroupBox(texts.inputHeading);
    inputBox->setLayout(m_inputForm);

    auto* hintBox = new QGroupBox(QStringLiteral("提示"));
    auto* hintLayout = new QVBoxLayout(hintBox);
    hintLayout->addWidget(hintLabel(hintAdd));
    hintLayout->addWidget(hintLabel(hintDelete));

    auto* middle = new QVBoxLayout;
    middle->addWidget(inputBox);
    middle->addWidget(hintBox);
    middle->addStretch();

    m_addButton->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(m_exitButton);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_listArea);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    // The window follows its layout's size hint, so it still grows to fit the view and inputs that
    // the subclass adds after this constructor.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The virtual functions are called only on a click, when the subclass is fully constructed.
    connect(m_addButton, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteEntry(); });
    // reject is virtual, so a subclass's override runs for this button just as it does for Esc.
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);

    // read once: a window keeps the rights it was created with
    m_addButton->setEnabled(isAdmin);
    m_deleteButton->setEnabled(isAdmin);
}

// Meant for one call per dialog: a second view would be added below the first and take over the
// heading as its buddy.
void ListEditorDialog::setListView(QWidget* view) {
    view->setAccessibleName(m_listHeading);
    view->setMinimumSize(180, 260);
    auto* heading = static_cast<QLabel*>(m_listArea->layout()->itemAt(0)->widget());
    heading->setBuddy(view);
    m_listArea->layout()->addWidget(view);
}

QLineEdit* ListEditorDialog::addInput(const QString& label) {
    auto* edit = new QLineEdit;
    edit->setAccessibleName(label);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    m_inputForm->addRow(caption, edit);
    m_inputs << edit;
    return edit;
}

// Does nothing in an editor without inputs.
void ListEditorDialog::focusFirstInput() {
    if (!m_inputs.isEmpty())
        m_inputs.first()->setFocus();
}

void ListEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the frame, title bar included, in the area left free by task bars and panels.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    focusFirstInput();
}

} // namespace zlv

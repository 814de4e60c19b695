/*
 * Shows the teaching notes one record at a time in a frameless window that paints its own
 * background. The fields, the plan memo and the previous and next commands all work on the shared
 * teachingNotes dataset, so its cursor decides which record is on screen. Phrases chosen in the
 * panel are appended to the plan as a pending edit, and saving posts that edit before the dialog
 * closes. The dataset is opened here when necessary, but no method here closes it.
 */
#include "teachingtrackingdialog.h"

#include "app/appcontext.h"
#include "commentphrasepanel.h"
#include "store/datamodule.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {

// Without a frame there is no title bar and no close button, so the exit command and the Escape
// key are the ways to leave without saving.
TeachingTrackingDialog::TeachingTrackingDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context) {
    setWindowTitle(QStringLiteral("教学计划信息参考"));
    resize(780, 520);
    Dataset* cases = context.dm.students.teachingNotes;
    // Another window may already have opened the dataset, in which case its current record is
    // kept. A failed open is reported on the parent, as this dialog is not visible yet, and the
    // window is still built.
    if (!cases->isActive() && !cases->open())
        context.services.messages.error(parent, cases->lastError());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* headline = new QLabel(QStringLiteral("详细计划"));
    QFont big = headline->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    headline->setFont(big);
    layout->addWidget(headline);

    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    m_phrases = new CommentPhrasePanel(context.dm.programFolder(), context.services.messages,
                                       QStringLiteral("参考语句"));
    left->addWidget(m_phrases, 1);
    QAbstractButton* add = addCommand(QStringLiteral("增加"), this);
    left->addWidget(add);
    columns->addLayout(left);

    auto* form = new QFormLayout;
    // Each pair is a caption and the column it edits, in form order. The column names are no guide
    // to the captions: "检查人", for instance, edits modulename.
    const QList<std::pair<QString, QString>> lines{
        {QStringLiteral("教学编号"), QStringLiteral("caseid")},
        {QStringLiteral("编写人"), QStringLiteral("checkman")},
        {QStringLiteral("教学重点"), QStringLiteral("testdesign")},
        {QStringLiteral("期望教学效果"), QStringLiteral("expectresult")},
        {QStringLiteral("实际教学效果"), QStringLiteral("testresult")},
        {QStringLiteral("计划重要性"), QStringLiteral("caseimportant")},
        {QStringLiteral("检查人"), QStringLiteral("modulename")}};
    // Collects every data widget, the memo included, so that the administrator check below can
    // disable them together. A field added to the form but not to this list would stay editable
    // for everyone.
    QList<QWidget*> fields;
    for (const auto& [caption, column] : lines) {
        auto* box = new DbEdit(cases, column);
        auto* label = new QLabel(caption);
        label->setBuddy(box);
        box->setAccessibleName(caption);
        form->addRow(label, box);
        fields << box;
    }
    m_plan = new DbMemo(cases, QStringLiteral("testhistory"));
    auto* planLabel = new QLabel(QStringLiteral("详细教学计划"));
    planLabel->setBuddy(m_plan);
    m_plan->setAccessibleName(planLabel->text());
    form->addRow(planLabel, m_plan);
    fields << m_plan;
    columns->addLayout(form, 1);

    auto* commands = new QHBoxLayout;
    commands->addStretch();
    QAbstractButton* previous = addCommand(QStringLiteral("上一条"), this);
    QAbstractButton* next = addCommand(QStringLiteral("下一条"), this);
    QAbstractButton* save = addCommand(QStringLiteral("保存"), this);
    QAbstractButton* exit = addCommand(QStringLiteral("退出"), this);
    for (QAbstractButton* b : {previous, next, save, exit})
        commands->addWidget(b);
    layout->addLayout(commands);
    // Enter saves. The cast holds because addCommand creates nothing but QPushButton objects, and
    // setDefault does not exist on QAbstractButton.
    static_cast<QPushButton*>(save)->setDefault(true);

    connect(m_phrases, &CommentPhrasePanel::phraseChosen, this,
            &TeachingTrackingDialog::appendPhrase);
    connect(m_phrases, &CommentPhrasePanel::deleteRequested, m_phrases,
            &CommentPhrasePanel::deleteSelectedPhrase);
    connect(add, &QAbstractButton::clicked, m_phrases, &CommentPhrasePanel::addPhrase);
    connect(previous, &QAbstractButton::clicked, this, &TeachingTrackingDialog::previous);
    connect(next, &QAbstractButton::clicked, this, &TeachingTrackingDialog::next);
    connect(save, &QAbstractButton::clicked, this, &TeachingTrackingDialog::save);
    connect(exit, &QAbstractButton::clicked, this, &QDialog::reject);

    // A non-administrator can still page through the records and leave; editing, adding phrases
    // and saving are switched off.
    if (!context.session.isAdmin) {
        m_phrases->setChangesAllowed(false);
        for (QWidget* w : fields)
            w->setEnabled(false);
        for (QAbstractButton* b : {add, save})
            b->setEnabled(false);
    }
}

QAbstractButton* TeachingTrackingDialog::addCommand(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // The caption doubles as the object name by which command() finds the button, so captions must
    // stay unique among the dialog's buttons, and changing one also changes the lookup key.
    button->setObjectName(caption);
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    // Keeps a focused command from taking over the Enter key from the save button, which is made
    // the default explicitly.
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setMinimumSize(72, 28);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1d3b5c; font-weight: bold; border: 1px solid #8fb3d9;"
        " border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #cfe2f5); padding: 3px 10px; }"
        "QPushButton:hover { background: #e3effa; } QPushButton:disabled { color: #9aa7b4; }"));
    return button;
}

// Searches all descendants of the dialog and returns nullptr when no button carries the caption.
QAbstractButton* TeachingTrackingDialog::command(const QString& caption) const {
    return findChild<QAbstractButton*>(caption);
}

void TeachingTrackingDialog::paintEvent(QPaintEvent*) {
    // our own background: a soft paper gradient with a framed edge
    QPainter p(this);
    // The gradient is built from the current height on each paint, so it spans the whole window
    // after a resize.
    QLinearGradient paper(0, 0, 0, height());
    paper.setColorAt(0, QColor(0xf4, 0xf9, 0xff));
    paper.setColorAt(1, QColor(0xdd, 0xea, 0xf7));
    p.fillRect(rect(), paper);
    p.setPen(QPen(QColor(0x6f, 0x9c, 0xc9), 2));
    // The inset keeps the 2 pixel pen inside the window. At 780 by 520 the outline runs from x = 1
    // to x = 778, and one pixel of pen on either side covers 0 to 779.
    p.drawRoundedRect(rect().adjusted(1, 1, -2, -2), 10, 10);
}

void TeachingTrackingDialog::appendPhrase(const QString& phrase) {
    Dataset* cases = m_context.dm.students.teachingNotes;
    // Writes to the column shown in the plan memo, after the existing text and with no separator.
    // When the dataset refuses to start an edit, the phrase is dropped.
    if (cases->isEditing() || cases->edit())
        cases->setValue(QStringLiteral("testhistory"),
                        cases->value(QStringLiteral("testhistory")).toString() + phrase);
}

void TeachingTrackingDialog::save() {
    Dataset* cases = m_context.dm.students.teachingNotes;
    // With no pending edit the post is skipped and the dialog simply closes. After a failed post
    // the dialog stays open, so the user can try again or leave.
    if (cases->isEditing() && !cases->post()) {
        // only a database failure refuses: say so and keep the input on screen
        m_context.services.messages.error(this, cases->lastError());
        return;
    }
    accept();
}

// Moves the cursor of the shared dataset; the dialog keeps no position of its own, and the bound
// fields depend on that cursor alone.
void TeachingTrackingDialog::previous() {
    m_context.dm.students.teachingNotes->prior();
}

void TeachingTrackingDialog::next() {
    m_context.dm.students.teachingNotes->next();
}

} // namespace zlv

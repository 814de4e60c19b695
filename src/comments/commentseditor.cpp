/*
 * Runs the dialog in which a student is picked from a grid and that student's comment is put
 * together by typing or by double-clicking phrases. Grid, edit boxes and memo share one dataset,
 * the student records of the data module, so they all concern the same current record. The dataset
 * is opened when the dialog is first shown and is cancelled and closed by the destructor. Chosen
 * phrases become a pending edit of the record; storing writes the memo text with an update
 * statement and then reopens the dataset to show the result.
 */
#include "commentseditor.h"

#include "app/appcontext.h"
#include "commentphrasepanel.h"
#include "store/datamodule.h"
#include "store/rowwriter.h"
#include "widgets/datagrid.h"
#include "widgets/datasetmodel.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/readonlyview.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {

CommentsEditor::CommentsEditor(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context) {
    setWindowTitle(QStringLiteral("教师评语编辑中心"));
    resize(820, 600);
    Dataset* stu = context.dm.students.records;
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    auto* left = new QGroupBox(QStringLiteral("学生列表"));
    auto* leftLayout = new QVBoxLayout(left);
    m_students =
        new DataGrid(new DatasetModel(stu,
                                      {{QStringLiteral("stuid"), QStringLiteral("学号"), 70},
                                       {QStringLiteral("name"), QStringLiteral("姓名"), 80}},
                                      this));
    m_students->setAccessibleName(QStringLiteral("学生列表"));
    m_students->reportFailuresTo(m_context.services.messages);
    leftLayout->addWidget(m_students);
    left->setMaximumWidth(220);
    columns->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(right, 1);

    auto* top = new QGroupBox(QStringLiteral("评语参考语句(双击添加)"));
    auto* topLayout = new QVBoxLayout(top);
    m_phrases = new CommentPhrasePanel(context.dm.programFolder(), context.services.messages,
                                       QStringLiteral("输入参考语句"));
    topLayout->addWidget(m_phrases);
    auto* phraseButtons = new QHBoxLayout;
    auto* insert = new QPushButton(QStringLiteral("插入评语"));
    auto* remove = new QPushButton(QStringLiteral("删除"));
    // Enter triggers this button. The other three have autoDefault switched off, since a push
    // button in a dialog would otherwise become the default as soon as it gets the focus.
    insert->setDefault(true);
    remove->setAutoDefault(false);
    phraseButtons->addWidget(insert);
    phraseButtons->addWidget(remove);
    topLayout->addLayout(phraseButtons);
    rightLayout->addWidget(top, 1);

    auto* editor = new QGroupBox(QStringLiteral(" 学生评语编辑框 "));
    auto* editorLayout = new QGridLayout(editor);
    auto* cls = new DbEdit(stu, QStringLiteral("所在班级"));
    auto* name = new DbEdit(stu, QStringLiteral("name"));
    // These two boxes only tell the user whose comment is being edited, so they refuse input and
    // are left out of the tab order.
    for (DbEdit* box : {cls, name}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    cls->setAccessibleName(QStringLiteral("所在班级"));
    name->setAccessibleName(QStringLiteral("姓名"));
    editorLayout->addWidget(cls, 0, 0);
    editorLayout->addWidget(name, 0, 1);
    m_memo = new DbMemo(stu, QStringLiteral("老师评语"));
    m_memo->setAccessibleName(QStringLiteral("老师评语"));
    editorLayout->addWidget(m_memo, 1, 0, 1, 2);
    auto* store = new QPushButton(QStringLiteral("评语存档"));
    auto* exit = new QPushButton(QStringLiteral("退出"));
    store->setAutoDefault(false);
    exit->setAutoDefault(false);
    editorLayout->addWidget(store, 2, 0);
    editorLayout->addWidget(exit, 2, 1);
    rightLayout->addWidget(editor, 1);
    for (QPushButton* b : {insert, remove, store, exit})
        b->setAccessibleName(b->text());

    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    connect(m_phrases, &CommentPhrasePanel::phraseChosen, this, &CommentsEditor::appendPhrase);
    connect(m_phrases, &CommentPhrasePanel::deleteRequested, this, &CommentsEditor::deletePhrase);
    // Despite its caption this button does not touch the student's comment: it adds the typed text
    // to the phrase list. Text reaches the comment through phraseChosen.
    connect(insert, &QPushButton::clicked, m_phrases, &CommentPhrasePanel::addPhrase);
    connect(remove, &QPushButton::clicked, this, &CommentsEditor::deletePhrase);
    connect(store, &QPushButton::clicked, this, &CommentsEditor::storeComment);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Both objects need the filter: key events arrive at the memo itself, while mouse events of a
    // scrolling text widget arrive at its viewport.
    m_memo->installEventFilter(this);
    m_memo->viewport()->installEventFilter(this);

    // Only the right-hand side becomes read-only, so a non-administrator can still move through
    // the student list. The panel needs its own call because a double-click on a phrase would
    // otherwise still emit phraseChosen and start an edit.
    if (!context.session.isAdmin) {
        showReadOnly(right);
        m_phrases->setChangesAllowed(false);
    }
}

// The dataset belongs to the data module and outlives the dialog, so a pending edit is dropped
// here before closing instead of being left for the next user of the records.
CommentsEditor::~CommentsEditor() {
    m_context.dm.students.records->cancel();
    m_context.dm.students.records->close();
}

void CommentsEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Dataset* stu = m_context.dm.students.records;
    // A dialog can be shown more than once; the isActive check keeps a later show from reopening
    // the records and resetting the order the user chose. Column 1 is the name column, as columns
    // count from 0.
    if (!stu->isActive() && stu->open())
        m_students->sortByColumn(1, Qt::AscendingOrder);
}

// Adds the phrase at the end of the stored value, not at the caret, and without a separator: "AB"
// followed by the phrase "CD" gives "ABCD". An edit already under way is continued; when a new one
// is refused, the phrase is dropped.
void CommentsEditor::appendPhrase(const QString& phrase) {
    Dataset* stu = m_context.dm.students.records;
    if (stu->isEditing() || stu->edit())
        stu->setValue(QStringLiteral("老师评语"),
                      stu->value(QStringLiteral("老师评语")).toString() + phrase);
}

void CommentsEditor::deletePhrase() {
    // Without a current phrase there is nothing to delete, so the question is not asked.
    if (m_phrases->phraseList()->currentRow() < 0)
        return;
    if (m_context.services.messages.askYesNo(this, QStringLiteral("您确定要删除当前记录吗？！"),
                                             QStringLiteral("警告"), QMessageBox::Warning))
        m_phrases->deleteSelectedPhrase();
}

void CommentsEditor::storeComment() {
    DataModule& dm = m_context.dm;
    Dataset* stu = dm.students.records;
    // With no pending edit there is nothing to store, and the records need not be reopened.
    if (!stu->isEditing())
        return;
    // The text comes from the memo and the key from the current record, so this must run before
    // the cancel and close below. Only this one column of the student row is written.
    const SqlResult stored = writeColumnByKey(
        dm.database(), QStringLiteral("student"), QStringLiteral("stuid"),
        stu->value(QStringLiteral("stuid")), QStringLiteral("老师评语"), m_memo->toPlainText());
    if (!stored.ok)
        m_context.services.messages.error(this, stored.error);
    // the reopened record shows what the update stored; other pending changes go
    const Dataset::Bookmark current = stu->bookmark();
    stu->cancel();
    stu->close();
    // The bookmark was taken while the records were still open; it leads back to the same student
    // after the reopen, which would otherwise lose the user's place.
    if (stu->open())
        stu->gotoBookmark(current);
}

bool CommentsEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_memo || watched == m_memo->viewport()) {
        // The filter runs before the memo handles the press, so the record is already in edit
        // state when the click places the caret.
        if (event->type() == QEvent::MouseButtonPress &&
            !m_context.dm.students.records->isEditing())
            std::ignore =
                m_context.dm.students.records->edit(); // refused: the memo stays read-only
        // Keys and clicks can both move the caret. The indicator is refreshed on release, because
        // the press that moved the caret has been handled by then.
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
            m_status->showMessage(m_memo->caretIndicator(DbMemo::Units::GbkBytes));
    }
    // Events are only observed here; passing them on lets the memo work as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace zlv

/*
 * Edits one phrase list file in a window whose captions and file depend on the kind. The
 * constructor loads the file into the list widget, and from then on the widget holds the entries.
 * m_loaded stays as it was read and only supplies the original bytes of undecodable lines. Adding
 * and deleting change the widget first and then rewrite the whole file from it.
 */
#include "phraselisteditor.h"

#include "app/appcontext.h"
#include "phraselist.h"
#include "store/datamodule.h"

#include <QLineEdit>
#include <QListWidget>

namespace zlv {
namespace {

struct Setup {
    const char* windowClass;
    QString caption;
    QString heading;
    QString listName;
};

Setup setupOf(PhraseListEditor::Kind kind) {
    if (kind == PhraseListEditor::Kind::NativePlaces)
        return {"TjgForm", QStringLiteral("籍贯信息管理"), QStringLiteral("籍贯信息设置"),
                phraselist::nativePlaces};
    return {"TdzsetForm", QStringLiteral("地址信息设置"), QStringLiteral("地址信息设置"),
            phraselist::addresses};
}

} // namespace

// The base class takes its captions before any member exists, so setupOf is called anew for each
// value.
PhraseListEditor::PhraseListEditor(AppContext& context, Kind kind, QWidget* parent)
    : ListEditorDialog({setupOf(kind).caption, setupOf(kind).heading, QStringLiteral("类别"),
                        QStringLiteral("增加")},
                       context.session.isAdmin, parent)
    , m_context(context)
    , m_fileName(phraseListFile(context.dm.programFolder(), setupOf(kind).listName))
    , m_list(new QListWidget) {
    setObjectName(QString::fromLatin1(setupOf(kind).windowClass));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setListView(m_list);
    addInput(QStringLiteral("输入："));

    // the window still opens, with an empty list, when the file cannot be read
    QString problem;
    // This window is not on screen yet, so the messages raised here are attached to the parent.
    if (auto loaded = PhraseList::load(m_fileName, &problem)) {
        m_loaded = std::move(*loaded);
        m_list->addItems(m_loaded.entries());
        if (m_loaded.hasUndecodableLines())
            context.services.messages.warning(parent, undecodableLinesMessage(m_fileName),
                                              QStringLiteral("提示信息"));
    } else {
        context.services.messages.error(parent, problem);
    }
}

QStringList PhraseListEditor::entries() const {
    QStringList out;
    for (int row = 0; row < m_list->count(); ++row)
        out << m_list->item(row)->text();
    return out;
}

// Each failure gets the same message, including the refusal to replace a read-only file.
bool PhraseListEditor::save() {
    if (m_loaded.save(m_fileName, entries()))
        return true;
    m_context.services.messages.error(this, cannotCreateFileMessage(m_fileName));
    return false;
}

void PhraseListEditor::addEntry() {
    // Trimming serves only the test for blanks; the entry is added exactly as typed, surrounding
    // blanks included.
    const QString text = input()->text();
    // both editors ask about an empty address
    if (text.trimmed().isEmpty() &&
        !m_context.services.messages.askYesNo(
            this, QStringLiteral("用户您好：\r\r您确定要插入空的地址信息吗！？   "),
            QStringLiteral("提示信息"), QMessageBox::Information))
        return;
    m_list->addItem(text);
    // The input is cleared only after the file was written, so the typed text is still there when
    // saving fails.
    if (save())
        input()->clear();
}

void PhraseListEditor::deleteEntry() {
    if (!m_context.services.messages.askYesNo(this, QStringLiteral("您确定要删除当前记录吗？！"),
                                              QStringLiteral("警告"), QMessageBox::Warning))
        return;
    const int row = m_list->currentRow();
    // A list can have a current row that is not selected, so both are checked. takeItem hands the
    // item over to the caller, hence the delete.
    if (row >= 0 && m_list->item(row)->isSelected())
        delete m_list->takeItem(row);
    save();
}

// The editor lives on the stack for the length of the modal run; its changes are already saved one
// by one, so the result is not needed to store them.
int execPhraseListEditor(AppContext& context, PhraseListEditor::Kind kind, QWidget* owner) {
    PhraseListEditor editor(context, kind, owner);
    return context.services.modals.exec(editor);
}

} // namespace zlv

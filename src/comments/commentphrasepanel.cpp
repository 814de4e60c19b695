/*
 * Shows stored phrases by category and lets the user pick, add or delete them. The chosen category
 * selects a file, load() reads it into m_loaded and the list, and each change is written back
 * through save(). The list widget is the working copy: adding and deleting collect their entries
 * from it. Picking a phrase or asking for a deletion only emits a signal, so what follows is up to
 * the window that holds the panel.
 */
#include "commentphrasepanel.h"

#include "app/services.h"
#include "phraselist.h"
#include "store/programfolder.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zlv {
namespace {

// The position is the category's index and must match categoryCaptions(): both have nine entries,
// and a button's id is used to look up its file here.
const QStringList kFiles{QStringLiteral("yx"), QStringLiteral("bw"), QStringLiteral("tc"),
                         QStringLiteral("xx"), QStringLiteral("zy"), QStringLiteral("sk"),
                         QStringLiteral("jj"), QStringLiteral("wt"), QStringLiteral("xw")};

} // namespace

QStringList CommentPhrasePanel::categoryCaptions() {
    return {QStringLiteral("印象"), QStringLiteral("班务"), QStringLiteral("特长"),
            QStringLiteral("学习"), QStringLiteral("作业"), QStringLiteral("上课"),
            QStringLiteral("交际"), QStringLiteral("问题"), QStringLiteral("希望")};
}

CommentPhrasePanel::CommentPhrasePanel(const ProgramFolder& folder, MessageService& messages,
                                       const QString& inputCaption, QWidget* parent)
    : QWidget(parent)
    , m_folder(folder)
    , m_messages(messages)
    , m_categories(new QButtonGroup(this))
    , m_list(new QListWidget)
    , m_input(new QLineEdit) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chooser = new QGroupBox(QStringLiteral("评语类型"));
    m_chooser = chooser;
    auto* grid = new QGridLayout(chooser);
    const QStringList captions = categoryCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i]);
        button->setAccessibleName(captions[i]);
        // The id is the index into kFiles. Three buttons go in a row, so index 5 stands in row 1,
        // column 2.
        m_categories->addButton(button, i);
        grid->addWidget(button, i / 3, i % 3);
    }
    // Checking a button in code does not emit idClicked, so the first list is read by the load()
    // at the end of the constructor.
    m_categories->button(0)->setChecked(true);
    connect(m_categories, &QButtonGroup::idClicked, this, &CommentPhrasePanel::chooseCategory);
    layout->addWidget(chooser);

    m_list->setAccessibleName(QStringLiteral("参考语句"));
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("删除"), m_list);
    connect(remove, &QAction::triggered, this, [this] {
        if (m_changesAllowed)
            Q_EMIT deleteRequested();
    });
    m_list->addAction(remove);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_changesAllowed && item)
            Q_EMIT phraseChosen(item->text());
    });
    layout->addWidget(m_list, 1);

    auto* label = new QLabel(inputCaption);
    label->setBuddy(m_input);
    m_input->setAccessibleName(inputCaption);
    layout->addWidget(label);
    layout->addWidget(m_input);
    load();
}

QString CommentPhrasePanel::categoryFile() const {
    return phraseListFile(m_folder, kFiles[m_category]);
}

// Serves clicks as well as calls from code, so it also checks the button itself. An index outside
// the list of files is ignored.
void CommentPhrasePanel::chooseCategory(int index) {
    if (index < 0 || index >= kFiles.size())
        return;
    m_category = index;
    m_categories->button(index)->setChecked(true);
    load();
}

void CommentPhrasePanel::load() {
    QString problem;
    std::optional<PhraseList> loaded = PhraseList::load(categoryFile(), &problem);
    if (!loaded) {
        m_messages.error(window(), problem);
        return;
    }
    m_loaded = std::move(*loaded);
    m_list->clear();
    m_list->addItems(m_loaded.entries());
    // Lines that cannot be decoded do not stop the loading: the readable entries are shown first,
    // then the warning.
    if (m_loaded.hasUndecodableLines())
        m_messages.warning(window(), undecodableLinesMessage(categoryFile()),
                           QStringLiteral("提示信息"));
}

// Writes the file first and changes the list only after success, so the list never shows an entry
// that was not stored.
void CommentPhrasePanel::save(const QStringList& entries) {
    if (!m_loaded.save(categoryFile(), entries)) {
        m_messages.error(window(), cannotCreateFileMessage(categoryFile()));
        load(); // the list shows the file as it is
        return;
    }
    m_list->clear();
    m_list->addItems(entries);
}

void CommentPhrasePanel::addPhrase() {
    // Blanks are trimmed only for this test; the phrase is stored as typed, at the end of the
    // list.
    if (!m_changesAllowed || m_input->text().trimmed().isEmpty())
        return;
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries << m_list->item(i)->text();
    save(entries << m_input->text());
}

// Leaves out the entry by its row and not by its text, so another phrase with the same wording
// stays. Without a current row, currentRow() is -1 and nothing is written.
void CommentPhrasePanel::deleteSelectedPhrase() {
    const int row = m_list->currentRow();
    if (!m_changesAllowed || row < 0)
        return;
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        if (i != row)
            entries << m_list->item(i)->text();
    save(entries);
}

// The flag also stops double clicks, the delete action and both changing methods, while categories
// can still be browsed.
void CommentPhrasePanel::setChangesAllowed(bool allowed) {
    m_changesAllowed = allowed;
    m_input->setEnabled(allowed);
}

} // namespace zlv

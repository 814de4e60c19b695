/*
 * Refills a combo box from its phrase list file whenever the popup opens, reading the file before
 * touching the entries so that a failed read leaves them usable.
 */
#include "phraselistcombobox.h"

#include "app/services.h"
#include "phraselist.h"

namespace zlv {

PhraseListComboBox::PhraseListComboBox(QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

bool PhraseListComboBox::reload(QString* problem) {
    const std::optional<QStringList> entries = loadPhraseList(m_fileName, problem);
    if (!entries)
        return false;
    const QString text = currentText();
    const QSignalBlocker quiet(this); // the text does not change, only the choices
    clear();
    addItems(*entries);
    // An editable box takes back any text. A fixed one can only select an entry, and findText
    // returns -1, which means no selection, when the text is no longer listed.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
    return true;
}

void PhraseListComboBox::showPopup() {
    QString problem;
    if (!m_fileName.isEmpty() && !reload(&problem) && m_messages)
        m_messages->error(this, problem);
    QComboBox::showPopup();
}

} // namespace zlv

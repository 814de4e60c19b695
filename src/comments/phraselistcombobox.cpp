#include "phraselistcombobox.h"

#include "app/services.h"
#include "phraselist.h"

namespace zlv {

PhraseListComboBox::PhraseListComboBox(QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

bool PhraseListComboBox::reload() {
    const std::optional<QStringList> entries = loadPhraseList(m_fileName);
    if (!entries)
        return false;
    const QString text = currentText();
    const QSignalBlocker quiet(this); // the text does not change, only the choices
    clear();
    addItems(*entries);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
    return true;
}

void PhraseListComboBox::showPopup() {
    if (!m_fileName.isEmpty() && !reload() && m_messages)
        m_messages->error(this, cannotOpenFileMessage(m_fileName));
    QComboBox::showPopup();
}

} // namespace zlv

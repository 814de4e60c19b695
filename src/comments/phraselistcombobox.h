#pragma once

#include <QComboBox>

namespace zlv {

class MessageService;

// A drop-down box that offers a phrase list and reads the file again each time its list drops
// down, so that an entry just added in an editor is offered at once. The text in the box is
// kept across a reload. When the file cannot be read the box keeps its entries; the failure is
// shown in the standard error box when the box was given a message service.
class PhraseListComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PhraseListComboBox(QWidget* parent = nullptr);

    // The list file offered; an empty name leaves the entries to the box's owner.
    void setListFile(const QString& fileName) { m_fileName = fileName; }
    QString listFile() const { return m_fileName; }
    // Where a file that cannot be read on drop-down is reported; nullptr: ignored silently.
    void setErrorReporting(MessageService* messages) { m_messages = messages; }

    // Reads the file into the box's entries; false when it cannot be read or is too large
    // (nothing is shown; problem, when given, receives the message).
    bool reload(QString* problem = nullptr);

    void showPopup() override;

private:
    QString m_fileName;
    MessageService* m_messages = nullptr;
};

} // namespace zlv

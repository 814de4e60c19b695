#pragma once

#include "store/dataset.h"

#include <QObject>
#include <QPointer>

namespace zlv {

// The tie between a data-aware control and one field of a dataset: tells the control when the
// value on show may have changed, and writes what the user typed, putting the dataset into edit
// state first. A refused edit (a read-only dataset, a refused insert) leaves the value alone. The
// link belongs to its control (its parent), where a refusal of what was typed is explained.
class DbFieldLink : public QObject {
    Q_OBJECT
public:
    DbFieldLink(Dataset* dataset, const QString& field, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    QString fieldName() const { return m_field; }
    // The declared length of a text field (0: none).
    int maxLength() const;
    QVariant value() const;
    // Puts the dataset into edit state unless it is editing; false when it refuses.
    bool startEdit();
    // Writes the user's input; a character cut in two by the length limit is left out. Text the
    // store cannot keep (one already stored as well as one typed) is refused, and the control
    // says why and shows the stored value again.
    bool write(const QVariant& typed);
    // True while the link itself changes the dataset, so the control ignores the echo.
    bool isWriting() const { return m_writing; }

Q_SIGNALS:
    // The control should show value() again.
    void refresh();
    // The user's input was written into the field.
    void edited();

private:
    QPointer<Dataset> m_dataset;
    QString m_field;
    bool m_writing = false;
};

} // namespace zlv

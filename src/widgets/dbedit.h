#pragma once

#include <QLineEdit>

namespace zlv {

class Dataset;
class DbFieldLink;

// A one-line box bound to a field: shows the current record's value and writes what the user
// types, limited to the field's declared length. Input the store cannot keep is refused where
// it is typed.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }

private:
    void showValue();

    DbFieldLink* m_link;
};

} // namespace zlv

#pragma once

#include <QDateEdit>

namespace zlv {

class Dataset;
class DbFieldLink;

// A date box bound to a date field that can be empty: an empty field shows a blank box, and
// Delete or Backspace over the whole text empties the field again.
class DbDateEdit : public QDateEdit {
    Q_OBJECT
public:
    DbDateEdit(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }
    bool isEmpty() const { return date() == minimumDate(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue();

    DbFieldLink* m_link;
    bool m_showing = false;
};

} // namespace zlv

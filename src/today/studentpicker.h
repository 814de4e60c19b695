#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace zlv {

class Database;

// A child as the picker lists it.
struct PickedStudent {
    qint64 row = 0; // row identity in `student`
    QString number;
    QString name;
    QString card;
};

// "选择幼儿": every stored child with number, name, class and card; typing narrows the list to
// the children whose number, name or class contains the text.
class StudentPicker : public QDialog {
    Q_OBJECT
public:
    StudentPicker(Database& db, const QString& card, QWidget* parent = nullptr);

    // The child selected in the list, if any.
    std::optional<PickedStudent> picked() const;

    QLineEdit* filter() const { return m_filter; }
    QTableWidget* list() const { return m_list; }
    QString lastError() const { return m_lastError; }

private:
    void narrow(const QString& text);

    QLineEdit* m_filter;
    QTableWidget* m_list;
    QString m_lastError;
};

} // namespace zlv

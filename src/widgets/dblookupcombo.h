#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

namespace zlv {

class Dataset;
class DbFieldLink;

// A choice from a list dataset, bound to a field: the list shows the list dataset's `listField`
// values and the choice writes the chosen row's `keyField` (the shown value itself when no key
// field is given). An ellipsis button beside it asks the owner to
// open the list's editor. dropDown() comes before the list opens and keyPressed() on every key
// press, so that the owner can renew the list and start editing.
class DbLookupCombo : public QWidget {
    Q_OBJECT
public:
    DbLookupCombo(Dataset* dataset, const QString& field, Dataset* list, const QString& listField,
                  const QString& keyField = {}, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }
    QComboBox* comboBox() const;
    QToolButton* ellipsisButton() const { return m_ellipsis; }
    // Re-reads the entries from the list dataset.
    void reloadList();

Q_SIGNALS:
    void dropDown();
    void keyPressed();
    void ellipsisClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Combo;
    void showValue();

    DbFieldLink* m_link;
    Dataset* m_list;
    QString m_listField;
    QString m_keyField;
    Combo* m_combo;
    QToolButton* m_ellipsis;
    bool m_showing = false;
};

} // namespace zlv

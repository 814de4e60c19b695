#pragma once

#include <QComboBox>

namespace zlv {

class Dataset;
class DbFieldLink;

// A drop-down box bound to a text field that offers a list and also accepts typed text, limited
// to the field's declared length; typed input the store cannot keep is refused. dropDown() is
// emitted before the list opens, so that the owner can renew the list.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(Dataset* dataset, const QString& field, const QStringList& items = {},
               QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }
    // Replaces the offered entries, keeping the text on show.
    void setItems(const QStringList& items);
    void showPopup() override;

Q_SIGNALS:
    void dropDown();

private:
    void showValue();

    DbFieldLink* m_link;
    bool m_showing = false;
};

} // namespace zlv

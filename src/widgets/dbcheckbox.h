#pragma once

#include <QCheckBox>

namespace zlv {

class Dataset;
class DbFieldLink;

// A check box bound to a yes/no field.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(Dataset* dataset, const QString& field, const QString& caption,
               QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }

private:
    void showValue();

    DbFieldLink* m_link;
    bool m_showing = false;
};

} // namespace zlv

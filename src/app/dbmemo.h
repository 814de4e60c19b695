#pragma once

#include <QPlainTextEdit>

namespace zlv {

class Dataset;
class DbFieldLink;

// A multi-line box bound to a text or memo field, with a vertical scroll bar; text beyond a
// declared length is cut off.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }

private:
    void showValue();
    void writeText();

    DbFieldLink* m_link;
    bool m_showing = false;
};

} // namespace zlv

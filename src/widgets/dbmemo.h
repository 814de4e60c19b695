#pragma once

#include <QPlainTextEdit>

namespace zlv {

class Dataset;
class DbFieldLink;

// A multi-line box bound to a text or memo field, with a vertical scroll bar; text beyond a
// declared length is cut off. A paste, drop or input-method text holding characters the store
// cannot keep is refused whole, with the reason shown at the caret; tabs and line breaks are
// taken.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    DbFieldLink* link() const { return m_link; }

    // Where the caret stands: "行：" line, "列：" column (both from 1) and "此行字节数" with the
    // line's length, counted in characters or in GBK bytes (a Chinese character counts two).
    enum class Units { Characters, GbkBytes };
    QString caretIndicator(Units units) const;

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    [[nodiscard]] bool refusesInput(const QString& incoming);
    void showValue();
    void writeText();

    DbFieldLink* m_link;
    bool m_showing = false;
};

} // namespace zlv

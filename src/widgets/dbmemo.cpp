#include "dbmemo.h"

#include "dbfieldlink.h"
#include "store/gbk.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zlv {

DbMemo::DbMemo(Dataset* dataset, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_link(new DbFieldLink(dataset, field, this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_link, &DbFieldLink::refresh, this, &DbMemo::showValue);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::writeText);
    showValue();
}

QString DbMemo::caretIndicator(Units units) const {
    const QTextCursor cursor = textCursor();
    const int position = cursor.selectionStart();
    const QTextBlock line = document()->findBlock(position);
    const QString text = line.text();
    const QString before = text.left(position - line.position());
    auto length = [units](const QString& s) {
        return units == Units::GbkBytes ? int(toGbk(s).size()) : int(s.size());
    };
    return QStringLiteral("行：%1列：%2此行字节数%3")
        .arg(line.blockNumber() + 1)
        .arg(length(before) + 1)
        .arg(length(text));
}

void DbMemo::writeText() {
    if (m_showing)
        return;
    QString text = toPlainText();
    const int length = m_link->maxLength();
    if (length > 0 && text.size() > length) {
        text.truncate(length);
        m_showing = true;
        setPlainText(text);
        moveCursor(QTextCursor::End);
        m_showing = false;
    }
    m_link->write(text);
}

void DbMemo::showValue() {
    const QString shown = m_link->value().toString();
    if (shown == toPlainText())
        return;
    m_showing = true;
    setPlainText(shown);
    m_showing = false;
}

} // namespace zlv

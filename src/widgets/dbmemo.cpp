/*
 * Shows a field in a multi-line box and writes changes back through the link. Pasted, dropped and
 * composed text passes refusesInput() before it enters the document; textChanged then leads to
 * writeText(), which cuts the text to the declared length and writes it only if it differs from
 * the field. m_showing silences writeText() while code itself replaces the text.
 */
#include "dbmemo.h"

#include "dbfieldlink.h"
#include "inputrefusal.h"
#include "store/gbk.h"
#include "store/typedtext.h"

#include <QInputMethodEvent>
#include <QMimeData>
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
    // With a selection, its start is what counts, not the caret's end of it.
    const int position = cursor.selectionStart();
    const QTextBlock line = document()->findBlock(position);
    const QString text = line.text();
    const QString before = text.left(position - line.position());
    // After one Chinese character and one letter, the column is 3 in characters (2 + 1) and 4 in
    // GBK bytes (3 + 1).
    auto length = [units](const QString& s) {
        return units == Units::GbkBytes ? int(toGbk(s).size()) : int(s.size());
    };
    return QStringLiteral("行：%1列：%2此行字节数%3")
        .arg(line.blockNumber() + 1)
        .arg(length(before) + 1)
        .arg(length(text));
}

bool DbMemo::refusesInput(const QString& incoming) {
    const QString problem = unstorableTextProblem(incoming);
    if (problem.isEmpty())
        return false;
    showInputRefusal(*this, problem);
    return true;
}

void DbMemo::insertFromMimeData(const QMimeData* source) {
    if (!refusesInput(source->text()))
        QPlainTextEdit::insertFromMimeData(source);
}

void DbMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!refusesInput(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // the composition goes on; only the refused text is not committed
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&composing);
}

void DbMemo::writeText() {
    if (m_showing)
        return;
    QString text = toPlainText();
    const int length = m_link->maxLength();
    if (length > 0 && text.size() > length) {
        // The cut takes the end of the whole text: an insertion into the middle of a full text
        // pushes out its last characters, and the caret then moves to the end.
        text = withoutCutCharacter(text.left(length), length);
        m_showing = true;
        setPlainText(text);
        moveCursor(QTextCursor::End);
        m_showing = false;
    }
    // an input method's composition changes the layout, not the text: nothing to write
    if (text != m_link->value().toString())
        m_link->write(text);
}

void DbMemo::showValue() {
    const QString shown = m_link->value().toString();
    // setPlainText() resets the caret and the undo history, so equal text is left alone.
    if (shown == toPlainText())
        return;
    m_showing = true;
    setPlainText(shown);
    m_showing = false;
}

} // namespace zlv

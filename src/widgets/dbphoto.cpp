/*
 * Paints a JPEG scaled into the frame and passes the user's wish to add or remove a photo to the
 * owner as signals. setJpeg() just keeps the bytes; picture() decodes them on first demand, and
 * m_decoded records that this was tried, so bytes that fail are not decoded again at every paint.
 */
#include "dbphoto.h"

#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace zlv {

const QString DbPhoto::addCaption = QStringLiteral("添加照片");
const QString DbPhoto::emptyHint = QStringLiteral("双击添加照片");

DbPhoto::DbPhoto(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
}

void DbPhoto::setJpeg(const QByteArray& bytes) {
    m_jpeg = bytes;
    m_picture = QPixmap();
    // Without bytes there is nothing to decode, and the null picture is already the answer.
    m_decoded = bytes.isEmpty();
    update();
}

const QPixmap& DbPhoto::picture() const {
    if (!m_decoded) {
        QBuffer buffer;
        buffer.setData(m_jpeg);
        QImageReader reader(&buffer, "jpeg");
        const QImage image = reader.read(); // an unreadable or oversized picture reads as none
        m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
        m_decoded = true;
    }
    return m_picture;
}

void DbPhoto::enableEditing(const QString& removeCaption) {
    m_editable = true;
    // This policy makes the context menu from the widget's own actions, which addActions()
    // supplies below.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(addCaption, this);
    auto* remove = new QAction(removeCaption, this);
    connect(add, &QAction::triggered, this, &DbPhoto::addRequested);
    connect(remove, &QAction::triggered, this, &DbPhoto::removeRequested);
    addActions({add, remove});
    update();
}

void DbPhoto::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (const QPixmap& shown = picture(); !shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 400 x 300 picture in a 200 x 200 area becomes 200 x 150 and is then centred; a smaller
        // picture is enlarged in the same way.
        QRect target(QPoint(), shown.size().scaled(area.size(), Qt::KeepAspectRatio));
        target.moveCenter(area.center());
        painter.drawPixmap(target, shown);
    } else if (m_editable) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyHint);
    }
}

void DbPhoto::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_editable)
        Q_EMIT addRequested();
    QFrame::mouseDoubleClickEvent(event);
}

} // namespace zlv

#include "dbphoto.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace zlv {

DbPhoto::DbPhoto(QWidget* parent)
    : QLabel(parent) {
    setScaledContents(true);
    setFrameShape(QFrame::StyledPanel);
}

void DbPhoto::setJpeg(const QByteArray& bytes) {
    QImage image;
    if (!bytes.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "jpeg");
        image = reader.read(); // an unreadable or oversized picture reads as none
    }
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void DbPhoto::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace zlv

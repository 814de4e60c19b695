#pragma once

#include <QLabel>

namespace zlv {

// A picture box that shows JPEG bytes stretched to the box; bytes that do not decode, or none,
// leave it empty. The owner fills it (it is not bound to a field).
class DbPhoto : public QLabel {
    Q_OBJECT
public:
    explicit DbPhoto(QWidget* parent = nullptr);
    void setJpeg(const QByteArray& bytes);
    bool hasPicture() const { return !pixmap().isNull(); }

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace zlv

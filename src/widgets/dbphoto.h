#pragma once

#include <QFrame>
#include <QPixmap>

namespace zlv {

// A picture box that shows JPEG bytes as large as the box allows, in their own proportions;
// bytes that do not decode, or none, leave it empty. The owner fills it (it is not bound to a
// field) and decides whether the user may change the photo.
class DbPhoto : public QFrame {
    Q_OBJECT
public:
    explicit DbPhoto(QWidget* parent = nullptr);
    // The bytes are decoded when the box is painted (or asked whether it has a picture), so
    // moving through records behind another page decodes nothing.
    void setJpeg(const QByteArray& bytes);
    bool hasPicture() const { return !picture().isNull(); }

    // Offers the photo commands: a double-click and "添加照片" in the context menu ask to add a
    // photo, the remove caption ("清除照片", "删除照片") asks to remove it, and an empty box
    // says how to add one.
    void enableEditing(const QString& removeCaption);

    static const QString addCaption;
    static const QString emptyHint;

Q_SIGNALS:
    void addRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const QPixmap& picture() const;

    QByteArray m_jpeg;
    mutable QPixmap m_picture;
    mutable bool m_decoded = true;
    bool m_editable = false;
};

} // namespace zlv

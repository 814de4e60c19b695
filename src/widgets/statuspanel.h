#pragma once

#include <QLabel>

namespace zlv {

// A panel that shows a window's status or result text. Its accessible name is the text it
// shows, so screen readers and automation read the status itself, not the panel's name.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    // nameWhenEmpty: the accessible name while no text is shown.
    explicit StatusPanel(QString nameWhenEmpty, QWidget* parent = nullptr);

    void setStatus(const QString& text);
    QString status() const { return text(); }

private:
    QString m_nameWhenEmpty;
};

} // namespace zlv

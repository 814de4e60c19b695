#pragma once

#include <QWidget>

namespace zlv {

// The start-up image: a borderless picture in the middle of the screen; a click closes it.
class StartupImage : public QWidget {
    Q_OBJECT
public:
    explicit StartupImage(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace zlv

#pragma once

#include <QDialog>

namespace zlv {

// The about window "About Kindergarten".
class Tsplashfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tsplashfrm(QWidget* parent = nullptr);

    static QString webAddress();
};

} // namespace zlv

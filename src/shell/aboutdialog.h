#pragma once

#include <QDialog>

namespace zlv {

class DesktopService;

// The about window "About Kindergarten".
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(DesktopService& desktop, QWidget* parent = nullptr);

    static QString webAddress();
};

} // namespace zlv

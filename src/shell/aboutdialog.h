#pragma once

#include <QDialog>

namespace zlv {

struct Services;

// The about window "About Kindergarten".
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const Services& services, QWidget* parent = nullptr);

    static QString webAddress();
};

} // namespace zlv

#pragma once

#include "closehandling.h"

#include <QDialog>

namespace zlv {

// The exit choice window "退出选择": back up and end, end, or keep the program running.
class ExitChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExitChoiceDialog(QWidget* parent = nullptr);

    // The answer of the last time the window was shown.
    ExitChoice choice() const { return m_choice; }
    void choose(ExitChoice choice);
    void reject() override; // "取消退出   " and Esc

private:
    ExitChoice m_choice = ExitChoice::Cancel;
};

} // namespace zlv

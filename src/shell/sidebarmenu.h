#pragma once

#include <QMenu>

namespace zlv {

// A menu with a painted bar along its left edge: a gradient from black at the top to red at
// the bottom in 256 bands, and an upright picture at the foot of the bar when it fits.
class SideBarMenu : public QMenu {
    Q_OBJECT
public:
    explicit SideBarMenu(const QString& title, QWidget* parent = nullptr);

    static constexpr int barWidth = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace zlv

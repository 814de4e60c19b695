#pragma once

#include "todayreads.h"

#include <QWidget>

namespace zlv {

// A bar per group: the part still here and the part already gone, side by side in one bar as
// long as the number who arrived, with the numbers written beside it.
class PresenceChart : public QWidget {
    Q_OBJECT
public:
    PresenceChart(QString hereText, QString goneText, QWidget* parent = nullptr);

    void setCounts(const QList<GroupCount>& groups);
    const QList<GroupCount>& counts() const { return m_groups; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;

    QString m_hereText;
    QString m_goneText;
    QList<GroupCount> m_groups;
};

} // namespace zlv

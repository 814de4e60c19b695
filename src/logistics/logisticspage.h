#pragma once

#include "logisticslog.h"

#include <QHash>
#include <QWidget>

class QGroupBox;

namespace zlv {

class Dataset;

// The fields of one log in their two groups, bound to the log's dataset.
class LogisticsPage : public QWidget {
    Q_OBJECT
public:
    LogisticsPage(const LogisticsLogSetup& setup, Dataset* dataset, QWidget* parent = nullptr);

    QList<QGroupBox*> groups() const { return {m_required, m_details}; }
    // The control bound to a column.
    QWidget* control(const QString& column) const { return m_controls.value(column); }

private:
    QWidget* makeControl(const LogisticsField& field, Dataset* dataset);

    QGroupBox* m_required;
    QGroupBox* m_details;
    QHash<QString, QWidget*> m_controls;
};

} // namespace zlv

#pragma once

#include <QString>

namespace zlv {

// The fee total (`feeTotal`) as an SQL expression over the `charge` columns of the table `alias`:
// the four amounts less the amount to be returned, an empty amount counting 0 and an amount that
// is not a number leaving the total empty.
QString feeTotalSql(const QString& alias);

} // namespace zlv

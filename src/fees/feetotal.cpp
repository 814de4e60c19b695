#include "feetotal.h"

namespace zlv {

QString feeTotalSql(const QString& alias) {
    const auto amount = [&alias](const char* column) {
        return QStringLiteral("(case when typeof(%1.%2) in ('integer', 'real') then %1.%2 "
                              "when %1.%2 is null then 0 end)")
            .arg(alias, QLatin1String(column));
    };
    return u'(' + amount("studycharge") + u'+' + amount("lifecharge") + u'+' + amount("zacharge") +
           u'+' + amount("othercharge") + u'-' + amount("backcharge") + u')';
}

} // namespace zlv

#include "feetotal.h"

namespace zlv {

QString feeTotalSql(const QString& alias) {
    // Only a number equals itself plus 0: the file's number columns may hold a text, which
    // compares unequal to any number; both engines take this form (a server's never hold one).
    const auto amount = [&alias](const char* column) {
        return QStringLiteral("(case when %1.%2 is null then 0 "
                              "when %1.%2 + 0 = %1.%2 then %1.%2 end)")
            .arg(alias, QLatin1String(column));
    };
    return u'(' + amount("studycharge") + u'+' + amount("lifecharge") + u'+' + amount("zacharge") +
           u'+' + amount("othercharge") + u'-' + amount("backcharge") + u')';
}

} // namespace zlv

/*
 * Builds the SQL for the listings of pick-ups, attendance and fees. The two swipe listings take
 * their join from CardJoin, so the card columns are named in one place.
 */
#include "listingstatements.h"

namespace zlv {

// pickUp() with the aliases "a" and "b" gives "a.c=b.per_card".
QString CardJoin::condition(const QString& swipeAlias, const QString& holderAlias) const {
    return QStringLiteral("%1.%2=%3.%4").arg(swipeAlias, swipeCard, holderAlias, holderCard);
}

CardJoin CardJoin::pickUp() {
    return {QStringLiteral("cf"), QStringLiteral("c"), QStringLiteral("student"),
            QStringLiteral("per_card")};
}

CardJoin CardJoin::attendance() {
    return {QStringLiteral("teachkq"), QStringLiteral("cardnum"), QStringLiteral("teacherinfo"),
            QStringLiteral("kqnum")};
}

// The aliases given to condition() must be those of the from clause. Callers append further
// conditions straight after the text.
QString pickUpListing() {
    return QStringLiteral(
               "Select a.*,b.stuid,b.name,b.所在班级,b.per_id,b.性别 From cf a,student b "
               "where ") +
           CardJoin::pickUp().condition(QStringLiteral("a"), QStringLiteral("b")) +
           QStringLiteral(" and 1=1");
}

QString attendanceListing() {
    return QStringLiteral("select a.*,b.teachid,b.name,b.duty,b.kqid,b.sex from teachkq "
                          "a,teacherinfo b where ") +
           CardJoin::attendance().condition(QStringLiteral("a"), QStringLiteral("b")) +
           QStringLiteral(" and 1=1");
}

// Fees are joined by the child's number instead of a card, so CardJoin has no part here.
QString feeListing() {
    return QStringLiteral("Select a.*,b.name,b.所在班级 From charge a,student b where "
                          "a.id=b.stuid and 1=1");
}

} // namespace zlv

/*
 * Derives the travel panel's dates from the Japan wall clock, which clamps check-in to now and
 * sets check-out one day later.
 */
#include "search/panelvalues.h"

namespace Tomo::Search {

QDateTime japanWallClock(const QDateTime &moment)
{
    const QDateTime inJapan = moment.toOffsetFromUtc(9 * 3600);
    // Rebuilding from the date and time drops the +9 offset, so the value reads as local time with
    // Japan's figures.
    return QDateTime(inJapan.date(), inJapan.time());
}

QDateTime initialCheckIn(const QDateTime &now, bool premium)
{
    if (premium) {
        const QDateTime fixed(QDate(2010, 1, 30), QTime(0, 0));
        return fixed < now ? now : fixed;
    }
    return now;
}

QDateTime adjustedCheckIn(const QDateTime &chosen, const QDateTime &now)
{
    return chosen > now ? chosen : now;
}

QDateTime checkOutFor(const QDateTime &checkIn)
{
    return checkIn.addDays(1);
}

} // namespace Tomo::Search

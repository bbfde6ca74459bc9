#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace Tomo::Util {

// The date-time of a wall-clock time at a fixed offset from UTC. From Qt 6.5 on the zone of the offset itself (no time
// zone backend behind it, as cheap as Qt::OffsetFromUTC); before, the Qt::TimeSpec constructor, which later Qt
// versions deprecate.
inline QDateTime atOffsetFromUtc(QDate date, QTime time, int offsetSeconds)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone::fromSecondsAheadOfUtc(offsetSeconds));
#else
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
#endif
}

} // namespace Tomo::Util

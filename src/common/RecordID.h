#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Record keys: 10 hexadecimal digits of the creation second, a 4-digit per-second counter and the prefix
// padded with "Z", 20 characters in all.
namespace Gobelinox::StrUtils {

QString NewRecordID(const QString& prefix);

// The seconds count of a local time: days since 1 January 0001 (day 1) times 86400 plus the time of day,
// rounded to the whole second with ties to even.
qint64 RecordSeconds(const QDateTime& localTime);

// Tests replace the clock, and what happens while the generator waits for the next second.
using Clock = std::function<QDateTime()>;
void setRecordIdClock(Clock clock);                   // an empty function restores the system clock
void setRecordIdWaitHook(std::function<void()> hook); // an empty function restores the default
void resetRecordIdState();

} // namespace Gobelinox::StrUtils

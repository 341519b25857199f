#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Record keys: 10 hexadecimal digits of the creation second, a 4-digit per-second counter and the prefix
// padded with "Z", 20 characters in all.
//
// What a caller may rely on: this process never hands out the same second and counter twice, whatever the
// prefixes, and the second of a key is never below the second of the key before it, even when the clock is
// set back. Within one second the counter starts at a random place and runs round modulo 10,000, so that two
// computers writing to one server rarely make the same key; keys of one second are therefore not in the
// order they were made. Keys are identities, never an order of creation.
namespace Gobelinox::StrUtils {

QString NewRecordID(const QString& prefix);

// The seconds count of a local time: days since 1 January 0001 (day 1) times 86400 plus the time of day,
// rounded to the whole second with ties to even.
qint64 RecordSeconds(const QDateTime& localTime);

// Tests replace the clock, the random start of each second's counter, and what happens while the generator
// waits for the next second.
using Clock = std::function<QDateTime()>;
using RandomSource = std::function<int(int bound)>;   // a number from 0 to bound - 1
void setRecordIdClock(Clock clock);                   // an empty function restores the system clock
void setRecordIdRandom(RandomSource random);          // an empty function restores the system's random numbers
void setRecordIdWaitHook(std::function<void()> hook); // an empty function restores the default
void resetRecordIdState();

} // namespace Gobelinox::StrUtils

#include "common/RecordID.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <limits>

namespace Gobelinox::StrUtils {
namespace {

constexpr int KeysPerSecond = 10000;

struct GeneratorState
{
    // The second the last key was made in. It only ever grows: a clock set back keeps using it.
    qint64 second = -1;
    int counter = 0; // the next counter to hand out; it began at a random place and runs round
    int issued = 0;  // keys made in that second, of every prefix
    Clock clock;
    RandomSource random;
    std::function<void()> waitHook;
    // The local time's offset from UTC, looked up once a minute (see localMsecsNow).
    qint64 offsetMinute = std::numeric_limits<qint64>::min();
    qint64 offsetMsecs = 0;
};

GeneratorState& state()
{
    static GeneratorState s;
    return s;
}

// Milliseconds since the start of day one of a local time.
qint64 localMsecs(const QDateTime& localTime)
{
    static const qint64 dayOne = QDate(1, 1, 1).toJulianDay();
    const qint64 day = localTime.date().toJulianDay() - dayOne + 1;
    return day * 86400000LL + localTime.time().msecsSinceStartOfDay();
}

qint64 roundedSeconds(qint64 msecs)
{
    qint64 seconds = msecs / 1000;
    const qint64 rest = msecs % 1000;
    if (rest > 500 || (rest == 500 && seconds % 2 != 0))
        ++seconds;
    return seconds;
}

// The local clock. Asking for the local date and time looks the time zone up every time, some microseconds,
// and a bulk write makes thousands of keys a second; the zone's offset can only change on a whole minute, so it
// is looked up once a minute and added to the plain UTC clock.
qint64 localMsecsNow()
{
    GeneratorState& s = state();
    if (s.clock)
        return localMsecs(s.clock());
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = utc >= 0 ? utc / 60000 : (utc - 59999) / 60000;
    if (minute != s.offsetMinute) {
        s.offsetMinute = minute;
        s.offsetMsecs = localMsecs(QDateTime::fromMSecsSinceEpoch(utc)) - utc;
    }
    return utc + s.offsetMsecs;
}

int randomStart()
{
    const int r = state().random ? state().random(KeysPerSecond)
                                 : int(QRandomGenerator::global()->bounded(quint32(KeysPerSecond)));
    return (r % KeysPerSecond + KeysPerSecond) % KeysPerSecond;
}

void openSecond(qint64 second)
{
    GeneratorState& s = state();
    s.second = second;
    s.counter = randomStart();
    s.issued = 0;
}

void waitForNextSecond()
{
    if (state().waitHook) {
        state().waitHook();
        return;
    }
    // Keep the windows painting, but take no typing or clicks while the clock catches up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
}

} // namespace

qint64 RecordSeconds(const QDateTime& localTime) { return roundedSeconds(localMsecs(localTime)); }

QString NewRecordID(const QString& prefix)
{
    GeneratorState& s = state();
    qint64 fullAt = -1; // the clock's second when the second in use was found full
    for (;;) {
        const qint64 clockSecond = roundedSeconds(localMsecsNow());
        if (clockSecond > s.second) {
            openSecond(clockSecond);
            break;
        }
        // The clock is in the second in use, or behind it after being set back: keep counting there, so that
        // no key of an earlier second can come again.
        if (s.issued < KeysPerSecond)
            break;
        // All 10,000 counters of the second are used. Once the clock has ticked, go on in the next second even
        // when the clock is still behind: waiting for it to catch up would hold the program for as long as the
        // clock was set back, an hour at the end of summer time.
        if (fullAt >= 0 && clockSecond != fullAt) {
            openSecond(s.second + 1);
            break;
        }
        if (fullAt < 0)
            fullAt = clockSecond;
        waitForNextSecond();
    }
    const QString key =
        (QStringLiteral("%1").arg(s.second, 10, 16, QLatin1Char('0')).toUpper() +
         QStringLiteral("%1").arg(s.counter, 4, 10, QLatin1Char('0')) + prefix.trimmed() + QStringLiteral("ZZZZZZ"))
            .left(20);
    s.counter = (s.counter + 1) % KeysPerSecond;
    ++s.issued;
    return key;
}

void setRecordIdClock(Clock clock) { state().clock = std::move(clock); }
void setRecordIdRandom(RandomSource random) { state().random = std::move(random); }
void setRecordIdWaitHook(std::function<void()> hook) { state().waitHook = std::move(hook); }

void resetRecordIdState()
{
    GeneratorState& s = state();
    s.second = -1;
    s.counter = 0;
    s.issued = 0;
    s.offsetMinute = std::numeric_limits<qint64>::min();
}

} // namespace Gobelinox::StrUtils

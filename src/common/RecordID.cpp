#include "common/RecordID.h"

#include <QCoreApplication>
#include <QThread>

namespace Gobelinox::StrUtils {
namespace {

struct GeneratorState
{
    QString lastSecond;
    QString firstKeyOfSecond;
    qint16 counter = 0;
    Clock clock;
    std::function<void()> waitHook;
};

GeneratorState& state()
{
    static GeneratorState s;
    return s;
}

QDateTime now() { return state().clock ? state().clock() : QDateTime::currentDateTime(); }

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

qint64 RecordSeconds(const QDateTime& localTime)
{
    static const qint64 dayOne = QDate(1, 1, 1).toJulianDay();
    const qint64 day = localTime.date().toJulianDay() - dayOne + 1;
    const qint64 msecs = day * 86400000LL + localTime.time().msecsSinceStartOfDay();
    qint64 seconds = msecs / 1000;
    const qint64 rest = msecs % 1000;
    if (rest > 500 || (rest == 500 && seconds % 2 != 0))
        ++seconds;
    return seconds;
}

QString NewRecordID(const QString& prefix)
{
    GeneratorState& s = state();
    const QString tail = prefix.trimmed() + QStringLiteral("ZZZZZZ");
    QString key;
    for (;;) {
        const QString h = QStringLiteral("%1").arg(RecordSeconds(now()), 10, 16, QLatin1Char('0')).toUpper();
        if (h != s.lastSecond) {
            s.counter = 0;
            s.lastSecond = h;
        }
        key = (h + QStringLiteral("%1").arg(s.counter, 4, 10, QLatin1Char('0')) + tail).left(20);
        if (key != s.firstKeyOfSecond)
            break;
        // 10,000 keys within one second: the counter has wrapped, so wait for the clock.
        waitForNextSecond();
    }
    if (s.counter == 0)
        s.firstKeyOfSecond = key;
    s.counter = s.counter < 9999 ? static_cast<qint16>(s.counter + 1) : 0;
    return key;
}

void setRecordIdClock(Clock clock) { state().clock = std::move(clock); }
void setRecordIdWaitHook(std::function<void()> hook) { state().waitHook = std::move(hook); }

void resetRecordIdState()
{
    GeneratorState& s = state();
    s.lastSecond.clear();
    s.firstKeyOfSecond.clear();
    s.counter = 0;
}

} // namespace Gobelinox::StrUtils

#include "common/RecordID.h"

#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <ctime>
#include <gtest/gtest.h>

using namespace Gobelinox::StrUtils;

namespace {
class RecordIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetRecordIdState();
        setRecordIdClock([this] { return m_now; });
        // The worked examples count from 0000; the tests of the random start choose their own.
        setRecordIdRandom([this](int bound) {
            m_bounds.append(bound);
            return m_starts.isEmpty() ? 0 : m_starts.takeFirst();
        });
    }
    void TearDown() override
    {
        setRecordIdClock({});
        setRecordIdRandom({});
        setRecordIdWaitHook({});
        resetRecordIdState();
    }
    // Every wait lets the clock move on one second, as the real clock would.
    void clockTicksOnEveryWait()
    {
        setRecordIdWaitHook([this] {
            ++m_waits;
            m_now = m_now.addSecs(1);
        });
    }

    QDateTime m_now{QDate(2024, 1, 25), QTime(12, 0, 0)};
    QList<int> m_starts; // the counter's starts of the coming new seconds, in turn; 0 when none is left
    QList<int> m_bounds; // what the random source was asked for
    int m_waits = 0;
};

qint64 secondOf(const QString& key) { return key.left(10).toLongLong(nullptr, 16); }
int counterOf(const QString& key) { return key.mid(10, 4).toInt(); }

// Second and counter: what must never repeat, whatever the prefix.
QSet<QString> timesAndCounters(const QStringList& keys)
{
    QSet<QString> result;
    for (const QString& key : keys)
        result.insert(key.left(14));
    return result;
}
} // namespace

TEST_F(RecordIdTest, TheWorkedExample)
{
    EXPECT_EQ(RecordSeconds(m_now), 63841867200);
    EXPECT_EQ(NewRecordID(QStringLiteral("HVX")), QStringLiteral("0EDD4595C00000HVXZZZ"));
    resetRecordIdState();
    EXPECT_EQ(NewRecordID(QString()), QStringLiteral("0EDD4595C00000ZZZZZZ"));
}

TEST_F(RecordIdTest, SecondsRoundToTheEvenSecondOnATie)
{
    const QDate day(2024, 1, 25);
    EXPECT_EQ(RecordSeconds(QDateTime(day, QTime(12, 0, 0, 499))), 63841867200);
    EXPECT_EQ(RecordSeconds(QDateTime(day, QTime(12, 0, 0, 500))), 63841867200); // ...200 is even
    EXPECT_EQ(RecordSeconds(QDateTime(day, QTime(12, 0, 1, 500))), 63841867202); // ...201 is odd
    EXPECT_EQ(RecordSeconds(QDateTime(day, QTime(12, 0, 0, 501))), 63841867201);
    EXPECT_EQ(RecordSeconds(QDateTime(QDate(1, 1, 1), QTime(0, 0))), 86400); // 1 January 0001 is day 1
}

TEST_F(RecordIdTest, KeysOfOneSecondDifferByTheCounter)
{
    const QString first = NewRecordID(QStringLiteral("HVX"));
    const QString second = NewRecordID(QStringLiteral(" HVX "));
    EXPECT_EQ(first.mid(10, 4), QStringLiteral("0000"));
    EXPECT_EQ(second.mid(10, 4), QStringLiteral("0001"));
    EXPECT_EQ(first.left(10), second.left(10));
    EXPECT_EQ(first.mid(14), second.mid(14)); // the prefix is trimmed

    m_now = m_now.addSecs(1);
    EXPECT_EQ(NewRecordID(QStringLiteral("HVX")).mid(10, 4), QStringLiteral("0000"));
}

TEST_F(RecordIdTest, ALongPrefixIsCut)
{
    for (int i = 0; i < 12; ++i)
        NewRecordID(QStringLiteral("X"));
    const QString key = NewRecordID(QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(key.size(), 20);
    EXPECT_EQ(key.mid(10), QStringLiteral("0012ABCDEF"));
}

TEST_F(RecordIdTest, TheTenThousandAndFirstKeyWaitsForTheNextSecond)
{
    int waits = 0;
    setRecordIdWaitHook([&] {
        ++waits;
        if (waits == 3) // the clock moves on after a few rounds of waiting
            m_now = m_now.addSecs(1);
    });
    QSet<QString> keys;
    for (int i = 0; i < 10000; ++i)
        keys.insert(NewRecordID(QStringLiteral("HVX")));
    EXPECT_EQ(keys.size(), 10000);
    EXPECT_EQ(waits, 0);

    const QString next = NewRecordID(QStringLiteral("HVX"));
    EXPECT_EQ(waits, 3);
    EXPECT_FALSE(keys.contains(next));
    EXPECT_EQ(next, QStringLiteral("0EDD4595C10000HVXZZZ"));
}

// The counter is shared by every prefix, so the wrap has to be seen whichever prefix opened the second.
TEST_F(RecordIdTest, TheWrapIsSeenWhateverPrefixOpenedTheSecond)
{
    struct Case
    {
        const char* opening;
        int start;
    };
    const Case cases[] = {{"XXX", 0},    {"SBS", 0},    {"VR42", 0}, {"HVX", 0},
                          {"XXX", 7301}, {"SBS", 9999}, {"VR42", 1}, {"HVX", 5000}};
    clockTicksOnEveryWait();
    const QDateTime opened = m_now;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from %2").arg(QLatin1String(c.opening)).arg(c.start).toStdString());
        resetRecordIdState();
        m_now = opened;
        m_waits = 0;
        m_starts = {c.start, c.start};
        const qint64 second = RecordSeconds(m_now);

        QStringList keys{NewRecordID(QLatin1String(c.opening))};
        for (int i = 0; i < 10001; ++i)
            keys.append(NewRecordID(QStringLiteral("HVX")));

        EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        EXPECT_EQ(timesAndCounters(keys).size(), keys.size());
        EXPECT_EQ(m_waits, 1);
        // The opening key and 9,999 "HVX" keys fill the second; the last two wait for the next one.
        EXPECT_EQ(secondOf(keys[9999]), second);
        EXPECT_EQ(secondOf(keys[10000]), second + 1);
        EXPECT_EQ(counterOf(keys[0]), c.start);
        EXPECT_EQ(counterOf(keys[10000]), c.start);
    }
}

TEST_F(RecordIdTest, AlternatingVariantPrefixesPastAWrap)
{
    const QString prefixes[] = {QStringLiteral("VR0"), QStringLiteral("VR17"), QStringLiteral("VR42"),
                                QStringLiteral("VR99")};
    clockTicksOnEveryWait();
    const QDateTime opened = m_now;
    for (const int start : {0, 3, 9999}) {
        SCOPED_TRACE(start);
        resetRecordIdState();
        m_now = opened;
        m_waits = 0;
        m_starts = {start, 2024};
        const qint64 second = RecordSeconds(m_now);

        QStringList keys;
        int waitedBefore = -1;
        for (int i = 0; i < 10003; ++i) {
            const int waits = m_waits;
            keys.append(NewRecordID(prefixes[i % 4]));
            if (m_waits != waits)
                waitedBefore = i;
        }
        EXPECT_EQ(timesAndCounters(keys).size(), keys.size());
        EXPECT_EQ(m_waits, 1);
        EXPECT_EQ(waitedBefore, 10000); // every counter of the first second is used, each once
        EXPECT_EQ(secondOf(keys[9999]), second);
        EXPECT_EQ(secondOf(keys[10000]), second + 1);
        EXPECT_EQ(keys[10000].mid(10), QStringLiteral("2024VR0ZZZ"));
    }
}

// Summer time ending, a time synchronisation or a hand-set clock: the keys of the seconds already used must
// not come again, and the program must not stand still until the clock has caught up.
TEST_F(RecordIdTest, AClockSetBackNeverRepeatsAKey)
{
    struct Case
    {
        const char* name;
        int before;   // keys made before the clock is set back
        int stepBack; // seconds
        int after;    // keys made after it
        int waits;    // one per second filled, never one per second the clock is behind
    };
    const Case cases[] = {
        // 7,500 more keys fill the second in use, 10,000 the next, 2,500 go into the one after.
        {"an hour back in the middle of a run", 2500, 3600, 20000, 2},
        {"one second back", 100, 1, 10000, 1},
        {"an hour back when the second is full", 10000, 3600, 1, 1},
        {"an hour back, few keys", 10, 3600, 10, 0},
    };
    clockTicksOnEveryWait();
    const QDateTime opened = m_now;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRecordIdState();
        m_now = opened;
        m_starts = {9000, 17, 4242, 8};
        const qint64 second = RecordSeconds(m_now);

        QStringList keys;
        for (int i = 0; i < c.before; ++i)
            keys.append(NewRecordID(QStringLiteral("HVX")));
        m_now = m_now.addSecs(-c.stepBack);
        m_waits = 0;
        for (int i = 0; i < c.after; ++i)
            keys.append(NewRecordID(QStringLiteral("HVX")));

        EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        EXPECT_EQ(m_waits, c.waits);
        qint64 last = 0;
        int below = 0;
        for (const QString& key : keys) {
            below += secondOf(key) < last ? 1 : 0;
            last = std::max(last, secondOf(key));
        }
        EXPECT_EQ(below, 0);
        // The first key after the step goes on counting in the second in use.
        const QString& firstAfter = keys[c.before];
        if (c.before < 10000) {
            EXPECT_EQ(secondOf(firstAfter), second);
            EXPECT_EQ(counterOf(firstAfter), (9000 + c.before) % 10000);
        } else {
            EXPECT_EQ(secondOf(firstAfter), second + 1);
            EXPECT_EQ(counterOf(firstAfter), 17);
        }
        EXPECT_EQ(secondOf(keys.last()), second + c.waits);
    }
}

TEST_F(RecordIdTest, KeysFollowTheClockAgainOnceItPassesTheLastSecondUsed)
{
    m_starts = {100, 200};
    const qint64 second = RecordSeconds(m_now);
    EXPECT_EQ(NewRecordID(QStringLiteral("HVX")).mid(10), QStringLiteral("0100HVXZZZ"));
    m_now = m_now.addSecs(-3600);
    const QString behind = NewRecordID(QStringLiteral("HVX"));
    EXPECT_EQ(secondOf(behind), second);
    EXPECT_EQ(counterOf(behind), 101);
    m_now = m_now.addSecs(3600);
    EXPECT_EQ(secondOf(NewRecordID(QStringLiteral("HVX"))), second); // not past it yet
    m_now = m_now.addSecs(5);
    const QString later = NewRecordID(QStringLiteral("HVX"));
    EXPECT_EQ(secondOf(later), second + 5);
    EXPECT_EQ(counterOf(later), 200);
}

// Two computers making a key in the same second would otherwise both start at 0000.
TEST_F(RecordIdTest, ARandomStartRunsRoundAndWaitsOnlyWhenTheSecondIsFull)
{
    clockTicksOnEveryWait();
    const QDateTime opened = m_now;
    for (const int start : {9999, 9998, 9990, 1}) {
        SCOPED_TRACE(start);
        resetRecordIdState();
        m_now = opened;
        m_waits = 0;
        m_bounds.clear();
        m_starts = {start, 4321};
        const qint64 second = RecordSeconds(m_now);

        QStringList keys;
        int outOfTurn = 0;
        for (int i = 0; i < 10000; ++i) {
            keys.append(NewRecordID(QStringLiteral("HVX")));
            outOfTurn += counterOf(keys.last()) != (start + i) % 10000 ? 1 : 0;
        }
        EXPECT_EQ(outOfTurn, 0);
        EXPECT_EQ(m_waits, 0);
        EXPECT_EQ(secondOf(keys.last()), second);
        EXPECT_EQ(counterOf(keys.last()), (start + 9999) % 10000);

        const QString next = NewRecordID(QStringLiteral("HVX"));
        EXPECT_EQ(m_waits, 1);
        EXPECT_EQ(secondOf(next), second + 1);
        EXPECT_EQ(counterOf(next), 4321); // a new second draws a new start
        EXPECT_EQ(m_bounds, QList<int>({10000, 10000}));
    }
}

TEST_F(RecordIdTest, TheSystemRandomSourceGivesACounterOfFourDigits)
{
    setRecordIdRandom({});
    const QString first = NewRecordID(QStringLiteral("HVX"));
    const QString second = NewRecordID(QStringLiteral("HVX"));
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(first.left(10), QStringLiteral("0EDD4595C0"));
    EXPECT_EQ(first.mid(14), QStringLiteral("HVXZZZ"));
    EXPECT_EQ(counterOf(second), (counterOf(first) + 1) % 10000);
}

// The system clock is read as UTC plus the zone's offset: a key's second is the local time's, rounded, also in
// a zone a quarter of an hour off the hour.
TEST_F(RecordIdTest, TheSystemClockGivesTheLocalSecond)
{
    const QByteArray zone = qgetenv("TZ");
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    for (const char* tz : {"UTC", "Asia/Kathmandu", "America/St_Johns"}) {
        qputenv("TZ", tz);
        tzset();
        resetRecordIdState();
        setRecordIdClock({});
        const qint64 before = RecordSeconds(QDateTime::currentDateTime());
        const qint64 second = secondOf(NewRecordID(QStringLiteral("HVX")));
        const qint64 after = RecordSeconds(QDateTime::currentDateTime());
        EXPECT_GE(second, before) << tz;
        EXPECT_LE(second, after) << tz;
    }
}

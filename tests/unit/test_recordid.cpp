#include "common/RecordID.h"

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
    }
    void TearDown() override
    {
        setRecordIdClock({});
        setRecordIdWaitHook({});
        resetRecordIdState();
    }
    QDateTime m_now{QDate(2024, 1, 25), QTime(12, 0, 0)};
};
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

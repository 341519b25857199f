// Two programs on one show through the private Firebird server (started by the ctest fixture): what one
// writes the other sees after a refresh, a write overwrites only the columns it changed, and each answer to
// a row that cannot be written stores what it says.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "judging/LookupReread.h"

#include <QDir>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

class DataModuleServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto server = DbTest::privateServer();
        ASSERT_TRUE(server) << "no private Firebird server: run the tests through ctest (fixture fbserver)";
        m_server = *server;
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        DialogSeam::takeShown();
    }

    // One program's data module, attached to the three databases through the server.
    std::unique_ptr<TdmMain> attach()
    {
        auto dm = std::make_unique<TdmMain>();
        dm->store.configure(m_server.remote(m_standard), m_server.remote(m_member), m_server.remote(m_show),
                            DbTest::params(m_server.password));
        dm->OpenDatabase();
        return dm;
    }

    // The animal's columns as the database holds them, read through the server.
    QString stored(const QString& column, const QString& key)
    {
        DbTest::Connection c(m_server.remote(m_show), DbTest::params(m_server.password));
        return c.scalar(QStringLiteral("select \"%1\" from \"Dyr\" where \"Uniquekey\" = ?").arg(column), {key});
    }

    static QString addAnimal(TdmMain& dm, const QString& mark)
    {
        Dataset& u = dm.cdsUdstiller;
        u.append();
        u.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Sørensen"));
        u.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Åse"));
        u.post();
        Dataset& d = dm.cdsDyr;
        d.append();
        d.field(QStringLiteral("RaceUQ"))
            .setValue(dm.cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Belgisk Kæmpe"))->values.value(0));
        d.field(QStringLiteral("Variant"))
            .setValue(dm.cdsVarlist.lookup(QStringLiteral("Variant"), QStringLiteral("Vildtgrå"))->values.value(0));
        d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        d.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
        d.field(QStringLiteral("Venstreoere")).setValue(mark);
        d.post();
        return d.field(QStringLiteral("Uniquekey")).asString();
    }

    // Brings the program's animal grid to the animal and edits one column.
    static void change(TdmMain& dm, const QString& key, const QString& column, const QVariant& value)
    {
        const RecordPtr animal = dm.cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(animal);
        ASSERT_TRUE(
            dm.cdsUdstiller.locate({QStringLiteral("Uniquekey")},
                                   {animal->values.value(dm.cdsDyr.fieldIndex(QStringLiteral("UdstillerUQ")))}));
        ASSERT_TRUE(dm.cdsDyr.locate({QStringLiteral("Uniquekey")}, {key}));
        dm.cdsDyr.edit();
        dm.cdsDyr.field(column).setValue(value);
        dm.cdsDyr.post();
    }

    QTemporaryDir m_dir;
    DbTest::Server m_server;
    QString m_standard, m_member, m_show;
};

} // namespace

TEST_F(DataModuleServerTest, APostIsSeenByTheOtherProgramAfterARefresh)
{
    auto first = attach();
    auto second = attach();
    const QString key = addAnimal(*first, QStringLiteral("K17"));
    EXPECT_EQ(second->cdsDyr.lookup(QStringLiteral("Uniquekey"), key), nullptr); // read before the post

    second->refresh(second->cdsUdstiller);
    second->refresh(second->cdsDyr);
    const RecordPtr seen = second->cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->values.value(second->cdsDyr.fieldIndex(QStringLiteral("Venstreoere"))).toString(),
              QStringLiteral("K17"));
    // The clones share the re-read rows: the catalogue list shows the animal with its owner.
    ASSERT_EQ(second->cdsDyrList.recordCount(), 1);
    second->cdsDyrList.first();
    EXPECT_EQ(second->cdsDyrList.field(QStringLiteral("Udstiller")).asString(), QStringLiteral("Sørensen, Åse"));
}

// Two judges' secretaries type cards on two computers: each one's lookup of the other's number reads the animal
// and the card the other stored, without re-reading whole tables.
TEST_F(DataModuleServerTest, EachPointsLookupSeesTheCardTheOtherComputerSaved)
{
    auto first = attach();
    auto second = attach();
    const auto typeCard = [](TdmMain& dm, int number, double total) {
        const QString key = addAnimal(dm, QStringLiteral("V%1").arg(number));
        ASSERT_TRUE(dm.cdsDyr.locate({QStringLiteral("Uniquekey")}, {key}));
        dm.cdsDyr.edit();
        dm.cdsDyr.field(QStringLiteral("Katalognr")).setValue(number);
        dm.cdsDyr.post();
        Dataset& points = dm.cdsPoint;
        points.append();
        points.field(QStringLiteral("Katalognr")).setValue(number);
        points.field(QStringLiteral("Samlet")).setValue(total);
        points.post();
    };
    typeCard(*first, 1, 92.5);
    typeCard(*second, 2, 95.5);

    const auto lookUp = [](TdmMain& dm, int number) {
        Judging::rereadAnimalsNumbered(dm, number);
        Judging::rereadRowsWhere(dm, dm.cdsPoint, QStringLiteral("Katalognr"), number);
    };
    for (auto [dm, number, total, mark] :
         {std::tuple{first.get(), 2, 95.5, "V2"}, std::tuple{second.get(), 1, 92.5, "V1"}}) {
        EXPECT_FALSE(dm->cdsPoint.findKey({number}));
        lookUp(*dm, number);
        ASSERT_TRUE(dm->cdsPoint.findKey({number})) << number;
        EXPECT_DOUBLE_EQ(dm->cdsPoint.field(QStringLiteral("Samlet")).asFloat(), total);
        ASSERT_TRUE(dm->cdsDyrList.findKey({number})) << number;
        EXPECT_EQ(dm->cdsDyrList.field(QStringLiteral("Venstreoere")).asString(), QString::fromLatin1(mark));
    }
    // A card changed on the other computer is read again by the next lookup of its number.
    ASSERT_TRUE(first->cdsPoint.findKey({1}));
    first->cdsPoint.edit();
    first->cdsPoint.field(QStringLiteral("Samlet")).setValue(93.0);
    first->cdsPoint.post();
    lookUp(*second, 1);
    ASSERT_TRUE(second->cdsPoint.findKey({1}));
    EXPECT_DOUBLE_EQ(second->cdsPoint.field(QStringLiteral("Samlet")).asFloat(), 93.0);
}

TEST_F(DataModuleServerTest, TheLastWriteWinsOnTheChangedColumnsOnly)
{
    auto first = attach();
    const QString key = addAnimal(*first, QStringLiteral("K17"));
    auto second = attach(); // reads the animal as it is now

    // Different columns: each program writes only its own change, so both stay.
    change(*first, key, QStringLiteral("Bem"), QStringLiteral("Flot pels"));
    change(*second, key, QStringLiteral("Venstreoere"), QStringLiteral("K18"));
    EXPECT_EQ(stored(QStringLiteral("Bem"), key), QStringLiteral("Flot pels"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18"));

    // The same column: the later write wins, whatever the writer last read; the rest of the row stays.
    change(*first, key, QStringLiteral("Hojreoere"), QStringLiteral("111"));
    change(*second, key, QStringLiteral("Hojreoere"), QStringLiteral("222"));
    EXPECT_EQ(stored(QStringLiteral("Hojreoere"), key), QStringLiteral("222"));
    EXPECT_EQ(stored(QStringLiteral("Bem"), key), QStringLiteral("Flot pels"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18"));
    change(*first, key, QStringLiteral("Hojreoere"), QStringLiteral("333"));
    EXPECT_EQ(stored(QStringLiteral("Hojreoere"), key), QStringLiteral("333"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18")); // the first never wrote it

    // After a refresh each program shows the row as stored.
    for (TdmMain* dm : {first.get(), second.get()}) {
        dm->refresh(dm->cdsDyr);
        const RecordPtr r = dm->cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Hojreoere"))).toString(),
                  QStringLiteral("333"));
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Venstreoere"))).toString(),
                  QStringLiteral("K18"));
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Bem"))).toString(),
                  QStringLiteral("Flot pels"));
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

// The other user has improved the animal's remark; this user, who read the animal before that, changes its
// left-ear mark while the other user still holds the row, so the write fails and the update-error window is
// asked. The lock stands in for the other user's work: it is let go while the question stands, and the user
// takes a minute to answer, longer than the retries last.
TEST_F(DataModuleServerTest, EachAnswerToARowThatCannotBeWrittenStoresWhatItSays)
{
    attach().reset(); // brings the copied show to the current version before the lock is added
    const QString lock = QStringLiteral("insert into \"Laas\" (\"Uniquekey\") values (?)");
    const QString unlock = QStringLiteral("delete from \"Laas\"");
    {
        DbTest::Connection c(m_server.remote(m_show), DbTest::params(m_server.password));
        for (const char* ddl : {"create table \"Laas\" (\"Uniquekey\" varchar(20))",
                                "create exception E_LAAS 'Dyret er i brug hos en anden bruger'",
                                "create trigger T_LAAS for \"Dyr\" before update or delete as begin "
                                "if (exists(select 1 from \"Laas\" where \"Uniquekey\" = old.\"Uniquekey\")) then "
                                "exception E_LAAS; end"}) {
            Fb::Statement::exec(*c.tr, QString::fromLatin1(ddl));
            c.tr->commit();
        }
    }
    auto other = attach();
    auto me = attach();
    qint64 now = 0;
    const RetryEnvironment clock{[&now] { return now; }, [&now](int ms) { now += ms; }, [](int) { return 0; }};
    other->setRetryEnvironment(clock);
    me->setRetryEnvironment(clock);

    const QString K1 = QStringLiteral("K1"), K2 = QStringLiteral("K2"), remark = QStringLiteral("Flot pels");
    const struct
    {
        const char* why;
        UpdateAction action;
        bool refused;                   // the write is given up with "Kunne ikke gemme data."
        QString mark, remark, right;    // stored afterwards: Venstreoere, Bem, Hojreoere
        QString shownMark, shownRemark; // this user's row afterwards
    } cases[] = {
        // Tried again once the row is free: only the changed column is written.
        {"skip", UpdateAction::Skip, false, K2, remark, "", K2, ""},
        {"abort", UpdateAction::Abort, true, K1, remark, "", K1, ""},
        // Both users' columns survive, and the row shows them both.
        {"merge", UpdateAction::Merge, false, K2, remark, "", K2, remark},
        // The corrected row is the merged one with a value typed over it.
        {"correct", UpdateAction::Correct, false, K2, remark, "R7", K2, remark},
        {"cancel", UpdateAction::Cancel, false, K1, remark, "", K1, ""},
        {"refresh", UpdateAction::Refresh, false, K1, remark, "", K1, remark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString key = addAnimal(*other, K1);
        me->refresh(me->cdsUdstiller);
        me->refresh(me->cdsDyr);
        change(*other, key, QStringLiteral("Bem"), remark);
        DbTest::Connection outside(m_server.remote(m_show), DbTest::params(m_server.password));
        Fb::Statement::exec(*outside.tr, lock, {key});
        outside.tr->commit();

        QList<UpdateErrorInfo> asked;
        me->setUpdateErrorHandler([&](UpdateErrorInfo& info) {
            asked << info;
            Fb::Statement::exec(*outside.tr, unlock);
            outside.tr->commit();
            now += 60000;
            if (c.action == UpdateAction::Correct) {
                info.corrected = info.merged();
                info.corrected[me->cdsDyr.fieldIndex(QStringLiteral("Hojreoere"))] = QStringLiteral("R7");
            }
            return c.action;
        });
        try {
            change(*me, key, QStringLiteral("Venstreoere"), K2);
            EXPECT_FALSE(c.refused);
        } catch (const Error& e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kunne ikke gemme data."))) << e.message().toStdString();
        }

        ASSERT_EQ(asked.size(), 1);
        const UpdateErrorInfo& info = asked[0];
        const int bem = me->cdsDyr.fieldIndex(QStringLiteral("Bem"));
        EXPECT_EQ(info.kind, Change::Kind::Modified);
        EXPECT_TRUE(info.message.contains(QStringLiteral("Dyret er i brug hos en anden bruger")))
            << info.message.toStdString();
        ASSERT_TRUE(info.inDatabase);
        EXPECT_EQ(info.inDatabase->value(bem).toString(), remark); // the other user's work, read afresh
        EXPECT_FALSE(info.original.value(bem).isValid());          // as this user read the row

        EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key).toStdString(), c.mark.toStdString());
        EXPECT_EQ(stored(QStringLiteral("Bem"), key).toStdString(), c.remark.toStdString());
        EXPECT_EQ(stored(QStringLiteral("Hojreoere"), key).toStdString(), c.right.toStdString());
        EXPECT_FALSE(me->cdsDyr.store()->hasChanges());
        const RecordPtr row = me->cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->values.value(me->cdsDyr.fieldIndex(QStringLiteral("Venstreoere"))).toString().toStdString(),
                  c.shownMark.toStdString());
        EXPECT_EQ(row->values.value(bem).toString().toStdString(), c.shownRemark.toStdString());
    }
}

// Two computers that make a record in the same second start their counters at the same place by chance: both
// make the same key. The second program's exhibitor gets a new key and is stored beside the first, unless a row
// already refers to the key; then the change stays with the database's reason.
TEST_F(DataModuleServerTest, ANewRowWhoseKeyTheOtherProgramTookGetsANewOne)
{
    struct Case
    {
        const char* name;
        bool animalRefersToTheKey;
    };
    const Case cases[] = {{"nothing refers to the key", false}, {"an animal refers to the key", true}};
    const QDateTime now(QDate(2026, 12, 15), QTime(8, 30, 0));
    StrUtils::setRecordIdClock([&] { return now; });
    StrUtils::setRecordIdRandom([](int) { return 0; });
    const auto restore = qScopeGuard([] {
        StrUtils::setRecordIdClock({});
        StrUtils::setRecordIdRandom({});
        StrUtils::resetRecordIdState();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            DbTest::Connection outside(m_server.remote(m_show), DbTest::params(m_server.password));
            Fb::Statement::exec(*outside.tr, QStringLiteral("delete from \"Udstiller\""));
            outside.tr->commit();
        }
        auto first = attach();
        auto second = attach();
        const auto addExhibitor = [](TdmMain& dm, const QString& surname) {
            Dataset& u = dm.cdsUdstiller;
            u.append();
            u.field(QStringLiteral("Efternavn")).setValue(surname);
            u.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Åse"));
            u.post();
            return u.field(QStringLiteral("Uniquekey")).asString();
        };
        StrUtils::resetRecordIdState();
        const QString taken = addExhibitor(*first, QStringLiteral("Først"));
        StrUtils::resetRecordIdState(); // the other computer's process
        if (!c.animalRefersToTheKey) {
            const QString key = addExhibitor(*second, QStringLiteral("Bagefter"));
            EXPECT_NE(key, taken);
            EXPECT_EQ(key.left(10), taken.left(10)); // the same second
            EXPECT_EQ(key.mid(14), QStringLiteral("HVXZZZ"));
            EXPECT_FALSE(second->cdsUdstiller.store()->hasChanges());
            EXPECT_TRUE(second->cdsUdstilSrch2.lookup(QStringLiteral("Uniquekey"), key));
            EXPECT_FALSE(second->cdsUdstilSrch2.lookup(QStringLiteral("Uniquekey"), taken));
            DbTest::Connection outside(m_server.remote(m_show), DbTest::params(m_server.password));
            EXPECT_EQ(outside.column(QStringLiteral("select \"Efternavn\" || '/' || \"Uniquekey\" from \"Udstiller\" "
                                                    "order by \"Efternavn\"")),
                      (QStringList{QStringLiteral("Bagefter/") + key, QStringLiteral("Først/") + taken}));
            continue;
        }
        // Entered with write-through off, as bulk work does: the animal carries the exhibitor's key before
        // the exhibitor is written.
        second->GeneralAfterPostActive = false;
        const QString key = addExhibitor(*second, QStringLiteral("Bagefter"));
        ASSERT_EQ(key, taken);
        Dataset& d = second->cdsDyr;
        d.append();
        d.field(QStringLiteral("RaceUQ"))
            .setValue(
                second->cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Belgisk Kæmpe"))->values.value(0));
        d.field(QStringLiteral("Variant"))
            .setValue(
                second->cdsVarlist.lookup(QStringLiteral("Variant"), QStringLiteral("Vildtgrå"))->values.value(0));
        d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        d.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
        d.post();
        ASSERT_EQ(d.field(QStringLiteral("UdstillerUQ")).asString(), key);
        second->GeneralAfterPostActive = true;
        try {
            second->ApplyUpdates(second->cdsUdstiller);
            ADD_FAILURE() << "the exhibitor's key is taken";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Kunne ikke gemme data.\r\nDer opstod 1 fejl under skrivning til databasen for "
                               "dataset cdsUdstiller\r\n")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(key)) << e.message().toStdString(); // the database's own words
            EXPECT_FALSE(e.message().contains(QStringLiteral("En anden bruger"))) << e.message().toStdString();
        }
        EXPECT_TRUE(second->cdsUdstiller.store()->hasChanges());
        const RecordPtr mine = second->cdsUdstilSrch2.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->values.value(second->cdsUdstiller.fieldIndex(QStringLiteral("Efternavn"))).toString(),
                  QStringLiteral("Bagefter"));
        second->discardAndClose();
    }
}

// An older show without the catalogue-number index, opened while another computer holds an uncommitted write on
// the animals: the opening goes on without the index instead of waiting for that computer, and a later opening
// makes it.
TEST_F(DataModuleServerTest, OpeningNeverWaitsForTheIndexOnAnotherComputersWrite)
{
    const QString indexed = QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_Dyr_Katalognr'");
    attach().reset(); // the shipped file's upgrades run alone
    {
        DbTest::Connection outside(m_server.remote(m_show), DbTest::params(m_server.password));
        Fb::Statement::exec(*outside.tr, QStringLiteral("drop index \"IX_Dyr_Katalognr\""));
        outside.tr->commit();
    }
    {
        DbTest::Connection other(m_server.remote(m_show), DbTest::params(m_server.password));
        Fb::Statement::exec(*other.tr,
                            QStringLiteral("insert into \"Dyr\" (\"Uniquekey\", \"UdstillerUQ\", \"Sortering\") "
                                           "values ('ANDEN-COMPUTER', 'U1', 1)"));
        auto dm = attach(); // before the fix this waited until `other` ended
        EXPECT_TRUE(dm->cdsDyr.active());
        dm.reset();
        DbTest::Connection look(m_server.remote(m_show), DbTest::params(m_server.password));
        EXPECT_EQ(look.scalar(indexed), QStringLiteral("0"));
        other.tr->commit();
    }
    attach().reset();
    DbTest::Connection look(m_server.remote(m_show), DbTest::params(m_server.password));
    EXPECT_EQ(look.scalar(indexed), QStringLiteral("1"));
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

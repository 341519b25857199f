// The local standard brought in line with the herd book's copy, on a small standard in a real standard database:
// which local row each herd-book row takes, what it copies, what expires, and how a run ends when a row is refused.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "exchange/HerdBook.h"
#include "exchange/Json.h"
#include "standard/StandardSync.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Standard;
using DbTest::Connection;

namespace {

const QDate kToday(2026, 12, 15);

// JSON written with single quotes, so that the cases stay readable.
QByteArray json(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8();
}

// The herd book's answers of the base case: two variants, one group with one breed, its race variant and scheme.
const char* kVarList = "[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
                       " {'uniquekey':'HV2','sortering':2,'variant':'Blå','tegnet':false,'farvet':true,'hvid':false}]";
const char* kGroups = "[{'uniquekey':'HG1','sortering':1,'gruppe':'Store racer','klasseQ':false}]";
const char* kBreeds = "[{'uniquekey':'HR1','gruppeUQ':'HG1','sortering':1,'race':'Belgisk Kæmpe'}]";
const char* kVariants = "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV1'}]";
const char* kPoints = "[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1,'bem':'Alle','tegnet':true,'farvet':true,"
                      "'hvid':true,'vaegt':10,'kropsform':40,'manke':5,'a':1,'h':8}]";

// The local standard of the base case, with local keys: every row is found by name or position.
const char* kLocal[] = {
    "insert into \"Varlist\" values ('LV1', 1, 'Sort', 'F', 'T', 'F', null)",
    "insert into \"Varlist\" values ('LV2', 2, 'Blå', 'F', 'T', 'F', null)",
    "insert into \"Gruppe\" values ('LG1', 1, 'Store racer', 'F', null)",
    "insert into \"Racer\" values ('LR1', 'LG1', 1, 'Belgisk Kæmpe', null)",
    "insert into \"Variant\" values ('LRV1', 'LR1', 1, 'LV1', null)",
    "insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\", \"Bem\", \"Vaegt\") "
    "values ('LP1', 'LR1', 1, 'Alle', 10)",
};

// Rows of a table as "column|column|…", by key.
const char* kColumns[][2] = {
    {"Varlist", "\"Uniquekey\", \"Sortering\", \"Variant\", \"Tegnet\", \"Farvet\", \"Hvid\", \"OnlineUQ\""},
    {"Gruppe", "\"Uniquekey\", \"Sortering\", \"Gruppe\", \"KlasseQ\", \"OnlineUQ\""},
    {"Racer", "\"Uniquekey\", \"GruppeUQ\", \"Sortering\", \"Race\", \"OnlineUQ\""},
    {"Variant", "\"Uniquekey\", \"RaceUQ\", \"Sortering\", \"VariantUQ\", \"OnlineUQ\""},
    {"RacePoint", "\"Uniquekey\", \"RaceUQ\", \"Sortering\", \"Bem\", \"Tegnet\", \"Farvet\", \"Hvid\", \"Vaegt\", "
                  "\"Kropsform\", \"Manke\", \"A\", \"H\", \"OnlineUQ\""},
};

class RecordingProgress : public WaitFormProgress
{
public:
    void show() override { shown = true; }
    void setGroup(const QString& text) override { groups << text; }
    void setRace(const QString&) override {}
    void setVariant(const QString&) override {}
    void setPercent(int p) override { percent = p; }
    void processMessages() override {}
    void close() override { closed = true; }

    bool shown = false, closed = false;
    QStringList groups;
    int percent = -1;
};

struct HerdAnswers
{
    const char* varList = kVarList;
    const char* groups = kGroups;
    const char* breeds = kBreeds;
    const char* variants = kVariants;
    const char* points = kPoints;
};

class StandardSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        DialogSeam::enable();
        // The small standard of the cases instead of the sample one.
        QStringList sql;
        for (const char* table : {"Variant", "RacePoint", "Racer", "Gruppe", "Varlist"})
            sql << QStringLiteral("delete from \"%1\"").arg(QLatin1String(table));
        for (const char* s : kLocal)
            sql << QString::fromUtf8(s);
        execStandard(sql);
    }
    void TearDown() override
    {
        dm.reset();
        DialogSeam::disable();
    }

    void execStandard(const QStringList& statements)
    {
        Connection c(m_standard);
        for (const QString& sql : statements) {
            Fb::Statement q(*c.tr, sql);
            q.execute({});
            q.close();
        }
        c.tr->commit();
    }

    void open()
    {
        dm = std::make_unique<TdmMain>();
        dm->store.configure(m_standard, m_member, m_show, DbTest::params());
        dm->OpenDatabase();
    }

    void loadHerd(const HerdAnswers& a)
    {
        const auto load = [](Dataset& ds, const Json::Layout& layout, const char* text) {
            Json::BuildTemporaryDataset(ds, layout);
            ASSERT_TRUE(Json::loadJSONToDataset(ds, json(text))) << text;
        };
        load(varList, HerdBook::VariantListLayout(), a.varList);
        load(groups, HerdBook::GroupsLayout(), a.groups);
        load(breeds, HerdBook::BreedsLayout(), a.breeds);
        load(variants, HerdBook::RaceVariantsLayout(), a.variants);
        load(points, HerdBook::RacePointsLayout(), a.points);
    }

    // Runs with a yes to the question; the dialogs shown are in `shown`.
    SyncOutcome runSync(const HerdAnswers& a = {}, QDate today = kToday)
    {
        if (!dm)
            open();
        loadHerd(a);
        DialogSeam::takeShown();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        progress = RecordingProgress();
        StandardSync sync(*dm, {varList, groups, breeds, points, variants}, progress, [today] { return today; });
        const SyncOutcome outcome = sync.run();
        lastError = sync.lastError();
        shown = DialogSeam::takeTexts();
        return outcome;
    }

    QStringList rows(const char* table)
    {
        for (const auto& [name, columns] : kColumns) {
            if (qstrcmp(name, table) != 0)
                continue;
            Connection c(m_standard);
            Fb::Statement q(
                *c.tr,
                QStringLiteral("select %1 from \"%2\" order by 1").arg(QLatin1String(columns), QLatin1String(table)));
            q.execute({});
            QStringList out;
            while (q.fetch()) {
                QStringList values;
                for (int i = 0; i < q.columnCount(); ++i)
                    values << q.value(i).toString().trimmed();
                out << values.join(QLatin1Char('|'));
            }
            q.close();
            c.tr->commit();
            return out;
        }
        ADD_FAILURE() << "no columns for " << table;
        return {};
    }
    QMap<QString, QStringList> allRows()
    {
        QMap<QString, QStringList> all;
        for (const auto& [name, columns] : kColumns)
            all[QLatin1String(name)] = rows(name);
        return all;
    }

    QTemporaryDir m_dir;
    QString m_standard, m_member, m_show;
    std::unique_ptr<TdmMain> dm;
    Dataset varList{QStringLiteral("cdsTempVarList")}, groups{QStringLiteral("cdsTempGroup")},
        breeds{QStringLiteral("cdsTempRaces")}, points{QStringLiteral("cdsTempPoints")},
        variants{QStringLiteral("cdsTempVariants")};
    RecordingProgress progress;
    QString lastError;
    QStringList shown;
};

} // namespace

// The base case: every local row is found by name or position, takes the herd-book key into OnlineUQ and the
// herd book's values; the step becomes 1; a second run gives the same rows.
TEST_F(StandardSyncTest, LinksEveryRowAndASecondRunChangesNothing)
{
    open();
    ASSERT_EQ(dm->GetSynchronizeStep(), 0);
    ASSERT_EQ(runSync(), SyncOutcome::Completed) << lastError.toStdString();
    EXPECT_EQ(shown, QStringList{StandardSync::question()});
    const QMap<QString, QStringList> expected = {
        {"Varlist", {"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2"}},
        {"Gruppe", {"LG1|1|Store racer|F|HG1"}},
        {"Racer", {"LR1|LG1|1|Belgisk Kæmpe|HR1"}},
        {"Variant", {"LRV1|LR1|1|LV1|HRV1"}},
        // The scheme takes every category from the herd book, Manke and A-H among them; flags as T/F.
        {"RacePoint", {"LP1|LR1|1|Alle|T|T|T|10|40|5|1|8|HP1"}},
    };
    EXPECT_EQ(allRows(), expected);
    EXPECT_EQ(dm->GetSynchronizeStep(), 1);
    EXPECT_TRUE(progress.shown && progress.closed);
    EXPECT_EQ(progress.groups.mid(0, 3), (QStringList{"Oprydning", "Ajourfør varianter", "Ajourfør grupper"}));
    EXPECT_EQ(progress.percent, 100);

    ASSERT_EQ(runSync(), SyncOutcome::Completed) << lastError.toStdString();
    EXPECT_EQ(allRows(), expected);
}

// One herd-book change per row, with the local rows expected afterwards.
TEST_F(StandardSyncTest, EachHerdBookChangeGivesTheExpectedLocalRows)
{
    struct Case
    {
        const char* name;
        QStringList local; // statements on top of the base standard
        HerdAnswers herd;
        const char* table;
        QStringList expected;
    };
    const Case cases[] = {
        {"a renamed variant at the same position takes the local row by position and its name",
         {},
         {"[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV2','sortering':2,'variant':'Blåsort','tegnet':false,'farvet':true,'hvid':false}]"},
         "Varlist",
         {"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blåsort|F|T|F|HV2"}},
        {"a new variant is appended with the herd-book key",
         {},
         {"[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV2','sortering':2,'variant':'Blå','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV3','sortering':3,'variant':'  Hvid  ','tegnet':false,'farvet':false,'hvid':true}]"},
         "Varlist",
         {"HV3|3|Hvid|F|F|T|HV3", "LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2"}},
        {"names match without regard to case and blanks, with the flags, before positions",
         {"update \"Varlist\" set \"Variant\" = 'BLÅ', \"Sortering\" = 7 where \"Uniquekey\" = 'LV2'"},
         {},
         "Varlist",
         {"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2"}},
        // A stored flag reads by its first letter, as everywhere: "y" is set, "n" and an empty flag are not, so
        // Blå with "n", "y" and null matches F, T, F.
        {"a stored flag reads by the one rule",
         {"update \"Varlist\" set \"Tegnet\" = 'n', \"Farvet\" = 'y', \"Hvid\" = null, \"Sortering\" = 7 "
          "where \"Uniquekey\" = 'LV2'"},
         {},
         "Varlist",
         {"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2"}},
        {"a name with other flags is not a match; the position is",
         {"update \"Varlist\" set \"Tegnet\" = 'T' where \"Uniquekey\" = 'LV2'"},
         {"[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV2','sortering':5,'variant':'Blå','tegnet':false,'farvet':true,'hvid':false}]"},
         "Varlist",
         {"HV2|5|Blå|F|T|F|HV2", "LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|T|T|F|"}},
        // Taken in turn, the new Rød at position 2 would take Blå by position and Blå then Hvid, renaming every
        // later variant; matched level by level every name stays where it was and Rød is new.
        {"a variant inserted mid-list renames nothing",
         {"insert into \"Varlist\" values ('LV3', 3, 'Hvid', 'F', 'F', 'T', null)"},
         {"[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HVR','sortering':2,'variant':'Rød','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV2','sortering':3,'variant':'Blå','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV3','sortering':4,'variant':'Hvid','tegnet':false,'farvet':false,'hvid':true}]"},
         "Varlist",
         {"HVR|2|Rød|F|T|F|HVR", "LV1|1|Sort|F|T|F|HV1", "LV2|3|Blå|F|T|F|HV2", "LV3|4|Hvid|F|F|T|HV3"}},
        {"a local row with a herd-book key is taken only by that herd-book row",
         {"insert into \"Varlist\" values ('HV9', 2, 'Gammel', 'F', 'T', 'F', null)",
          "update \"Varlist\" set \"Sortering\" = 8 where \"Uniquekey\" = 'LV2'"},
         {"[{'uniquekey':'HV1','sortering':1,'variant':'Sort','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV2','sortering':2,'variant':'Grå','tegnet':false,'farvet':true,'hvid':false},"
          " {'uniquekey':'HV9','sortering':9,'variant':'Gammel','tegnet':false,'farvet':true,'hvid':false}]"},
         "Varlist",
         {"HV2|2|Grå|F|T|F|HV2", "HV9|9|Gammel|F|T|F|HV9", "LV1|1|Sort|F|T|F|HV1", "LV2|8|Blå|F|T|F|"}},
        {"a group found by its name takes the herd-book position, name and class-Q flag",
         {"update \"Gruppe\" set \"Gruppe\" = 'store RACER', \"Sortering\" = 4 where \"Uniquekey\" = 'LG1'"},
         {kVarList, "[{'uniquekey':'HG1','sortering':2,'gruppe':'Store racer ','klasseQ':true}]"},
         "Gruppe",
         {"LG1|2|Store racer|T|HG1"}},
        {"a group of another name at the same position is renamed",
         {},
         {kVarList, "[{'uniquekey':'HG1','sortering':1,'gruppe':'Store og mellemstore','klasseQ':null}]"},
         "Gruppe",
         {"LG1|1|Store og mellemstore|F|HG1"}},
        // The search for a breed stays inside the current group: the namesake in another group stays unlinked.
        {"a breed named like one in another local group is appended to its own group",
         {"insert into \"Gruppe\" values ('LG2', 5, 'Små racer', 'F', null)",
          "insert into \"Racer\" values ('LR2', 'LG2', 1, 'Hermelin', null)"},
         {kVarList, kGroups,
          "[{'uniquekey':'HR1','gruppeUQ':'HG1','sortering':1,'race':'Belgisk Kæmpe'},"
          " {'uniquekey':'HR2','gruppeUQ':'HG1','sortering':2,'race':' Hermelin '}]"},
         "Racer",
         {"HR2|LG1|2|Hermelin|HR2", "LR1|LG1|1|Belgisk Kæmpe|HR1", "LR2|LG2|1|Hermelin|"}},
        // A breed appended by an earlier run carries the herd-book key; moved to another group in the herd book
        // it is found by its key in the other group and moves along, instead of being appended a second time.
        {"a breed the herd book moved to another group moves with it",
         {"insert into \"Gruppe\" values ('LG2', 2, 'Små racer', 'F', null)",
          "insert into \"Racer\" values ('HR2', 'LG2', 1, 'Hermelin', 'HR2')",
          "insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\") values ('HP2', 'HR2', 1)",
          "insert into \"Variant\" values ('HRV2', 'HR2', 1, 'LV2', 'HRV2')"},
         {kVarList,
          "[{'uniquekey':'HG1','sortering':1,'gruppe':'Store racer'},"
          " {'uniquekey':'HG2','sortering':2,'gruppe':'Små racer'}]",
          "[{'uniquekey':'HR1','gruppeUQ':'HG1','sortering':1,'race':'Belgisk Kæmpe'},"
          " {'uniquekey':'HR2','gruppeUQ':'HG1','sortering':2,'race':'Hermelin'},"
          " {'uniquekey':'HR3','gruppeUQ':'HG2','sortering':1,'race':'Dværgvædder'}]",
          "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV1'},"
          " {'uniquekey':'HRV2','raceUQ':'HR2','sortering':1,'variantUQ':'HV2'}]",
          "[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1},{'uniquekey':'HP2','raceUQ':'HR2','sortering':1}]"},
         "Racer",
         {"HR2|LG1|2|Hermelin|HR2", "HR3|LG2|1|Dværgvædder|HR3", "LR1|LG1|1|Belgisk Kæmpe|HR1"}},
        {"a race variant at a new position is found by position and points to the linked variant",
         {},
         {kVarList, kGroups, kBreeds, "[{'uniquekey':'HRV7','raceUQ':'HR1','sortering':1,'variantUQ':'HV2'}]"},
         "Variant",
         {"LRV1|LR1|1|LV2|HRV7"}},
        {"a new race variant is appended with the herd-book key",
         {},
         {kVarList, kGroups, kBreeds,
          "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV1'},"
          " {'uniquekey':'HRV2','raceUQ':'HR1','sortering':2,'variantUQ':'HV2'}]"},
         "Variant",
         {"HRV2|LR1|2|LV2|HRV2", "LRV1|LR1|1|LV1|HRV1"}},
        {"a new scheme takes every column, A-H too, and a missing flag as F",
         {},
         {kVarList, kGroups, kBreeds, kVariants,
          "[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1,'bem':'Alle'},"
          " {'uniquekey':'HP2','raceUQ':'HR1','sortering':2,'bem':'Hvide','tegnet':false,'farvet':null,'hvid':true,"
          "  'vaegt':5,'kropsform':30,'manke':4,'a':2,'h':9}]"},
         "RacePoint",
         {"HP2|LR1|2|Hvide|F|F|T|5|30|4|2|9|HP2", "LP1|LR1|1|Alle|F|F|F||||||HP1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QStringList local;
        for (const QString& s : c.local)
            local << s;
        execStandard(local);
        ASSERT_EQ(runSync(c.herd), SyncOutcome::Completed) << lastError.toStdString();
        EXPECT_EQ(rows(c.table), c.expected);
        // Twice is the same as once.
        const QMap<QString, QStringList> once = allRows();
        ASSERT_EQ(runSync(c.herd), SyncOutcome::Completed) << lastError.toStdString();
        EXPECT_EQ(allRows(), once);
    }
}

// A herd-book row is left alone once its validity ended before today; today itself, no date and the old files'
// empty date (31 December 1899) are still valid. The variant list does not expire.
TEST_F(StandardSyncTest, ExpiredRowsAreSkippedWithWhatHangsFromThem)
{
    EXPECT_FALSE(isExpired(QVariant(), kToday));
    EXPECT_FALSE(isExpired(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), kToday));
    EXPECT_TRUE(isExpired(QDateTime(QDate(1899, 12, 31), QTime(0, 1)), kToday));

    struct Case
    {
        const char* aktivTil;
        bool expired;
    };
    const Case cases[] = {
        {"2026-12-14T23:59:00", true},  {"2026-12-15T00:00:00", false}, {"", false},
        {"1899-12-31T00:00:00", false}, {"2027-01-01T00:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aktivTil);
        const std::string until = c.aktivTil;
        // The group expires: its breeds, schemes and race variants go with it.
        {
            TearDown();
            SetUp();
            const std::string g =
                "[{'uniquekey':'HG1','sortering':1,'gruppe':'Store racer','aktivTil':'" + until + "'}]";
            ASSERT_EQ(runSync({kVarList, g.c_str()}), SyncOutcome::Completed) << lastError.toStdString();
            const QString link = c.expired ? QString() : QStringLiteral("HG1");
            EXPECT_EQ(rows("Gruppe"), QStringList{"LG1|1|Store racer|F|" + link});
            EXPECT_EQ(rows("Racer"), QStringList{QStringLiteral("LR1|LG1|1|Belgisk Kæmpe|") +
                                                 (c.expired ? QString() : QStringLiteral("HR1"))});
            EXPECT_EQ(rows("Variant"), QStringList{QStringLiteral("LRV1|LR1|1|LV1|") +
                                                   (c.expired ? QString() : QStringLiteral("HRV1"))});
        }
        // Each lower level by itself; the variant list's date means nothing.
        {
            TearDown();
            SetUp();
            const std::string b = "[{'uniquekey':'HR1','gruppeUQ':'HG1','sortering':1,'race':'Belgisk Kæmpe',"
                                  "'aktivTil':'" +
                                  until + "'}]";
            ASSERT_EQ(runSync({kVarList, kGroups, b.c_str()}), SyncOutcome::Completed);
            EXPECT_EQ(rows("Racer").value(0).endsWith(QStringLiteral("|HR1")), !c.expired);
            EXPECT_EQ(rows("RacePoint").value(0).endsWith(QStringLiteral("|HP1")), !c.expired);
        }
        {
            TearDown();
            SetUp();
            const std::string v =
                "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV1','aktivTil':'" + until + "'}]";
            const std::string p = "[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1,'aktivTil':'" + until + "'}]";
            const std::string l =
                "[{'uniquekey':'HV1','sortering':1,'variant':'Sort','farvet':true,'aktivTil':'" + until + "'}]";
            ASSERT_EQ(runSync({l.c_str(), kGroups, kBreeds, v.c_str(), p.c_str()}), SyncOutcome::Completed);
            EXPECT_EQ(rows("Varlist").value(0), QStringLiteral("LV1|1|Sort|F|T|F|HV1"));
            EXPECT_EQ(rows("Variant").value(0).endsWith(QStringLiteral("|HRV1")), !c.expired);
            EXPECT_EQ(rows("RacePoint").value(0).endsWith(QStringLiteral("|HP1")), !c.expired);
        }
    }
}

// The clean-up: every link cleared, also on rows whose group or breed is gone, and names trimmed, before the
// passes link what the herd book still has.
TEST_F(StandardSyncTest, TheCleanUpClearsEveryLinkAndTrimsNames)
{
    execStandard({"update \"Varlist\" set \"Variant\" = 'Sort ', \"OnlineUQ\" = 'OLD1' where \"Uniquekey\" = 'LV1'",
                  "insert into \"Varlist\" values ('LV5', 5, ' Gul', 'F', 'T', 'F', null)",
                  "insert into \"Racer\" values ('LR9', 'GONE', 1, 'Forældreløs', 'OLD2')",
                  "insert into \"Variant\" values ('LRV9', 'LR9', 1, 'LV1', 'OLD3')",
                  "insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\", \"OnlineUQ\") "
                  "values ('LP9', 'NOBREED', 1, 'OLD4')"});
    ASSERT_EQ(runSync(), SyncOutcome::Completed) << lastError.toStdString();
    EXPECT_EQ(rows("Varlist"), (QStringList{"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2", "LV5|5|Gul|F|T|F|"}));
    EXPECT_EQ(rows("Racer"), (QStringList{"LR1|LG1|1|Belgisk Kæmpe|HR1", "LR9|GONE|1|Forældreløs|"}));
    EXPECT_EQ(rows("Variant"), (QStringList{"LRV1|LR1|1|LV1|HRV1", "LRV9|LR9|1|LV1|"}));
    const QString orphanScheme = rows("RacePoint").value(1);
    EXPECT_TRUE(orphanScheme.startsWith(QStringLiteral("LP9|NOBREED|1|")) && orphanScheme.endsWith(QLatin1Char('|')))
        << orphanScheme.toStdString();
}

// Data that cannot be right is refused before the clean-up, so that nothing local changes: an empty list (the
// service answered "[]"), a row without a key, or a key twice in one list.
TEST_F(StandardSyncTest, UnusableHerdBookDataIsRefusedBeforeAnythingChanges)
{
    struct Case
    {
        const char* name;
        HerdAnswers herd;
        const char* message;
    };
    const Case cases[] = {
        {"an empty breed list", {kVarList, kGroups, "[]"}, "Stambogens data kan ikke bruges: racelisten er tom."},
        {"a variant without a key",
         {"[{'uniquekey':' ','sortering':1,'variant':'Sort'}]"},
         "Stambogens data kan ikke bruges: variantlisten har en post uden nøgle."},
        {"a scheme key twice",
         {kVarList, kGroups, kBreeds, kVariants,
          "[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1},{'uniquekey':'HP1','raceUQ':'HR1','sortering':2}]"},
         "Stambogens data kan ikke bruges: nøglen \"HP1\" findes mere end én gang i listen over racepoint."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Linked by an earlier run, at step 3.
        ASSERT_EQ(runSync(), SyncOutcome::Completed);
        dm->UpdateSynchronizeStep(3);
        const QMap<QString, QStringList> before = allRows();
        EXPECT_EQ(runSync(c.herd), SyncOutcome::Refused);
        ASSERT_EQ(shown.size(), 1); // no question: there is nothing to ask about
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.message))) << shown[0].toStdString();
        EXPECT_TRUE(
            shown[0].endsWith(QStringLiteral("Den lokale race-variant database er ikke ændret. Hent data igen.")));
        EXPECT_EQ(allRows(), before);
        EXPECT_EQ(dm->GetSynchronizeStep(), 3);
    }
}

// A row the rules or the columns refuse ends the run with "Fejl under kørsel:" naming the herd-book row; the rows
// stored before it stay, and the step does not change. Nothing is cut to fit. (Text outside Latin-1 never gets
// this far: the fetch's dataset refuses it.)
TEST_F(StandardSyncTest, ARefusedRowEndsTheRunAndKeepsWhatWasStored)
{
    // The first breed, Belgisk Kæmpe, is whole before the second, Rex, is refused (breeds run by name).
    const char* breeds2 = "[{'uniquekey':'HR1','gruppeUQ':'HG1','sortering':1,'race':'Belgisk Kæmpe'},"
                          " {'uniquekey':'HR2','gruppeUQ':'HG1','sortering':2,'race':'%1'}]";
    struct Case
    {
        const char* name;
        QString race;            // the second breed's name
        QString secondBem;       // the second breed's scheme remark
        int secondVaegt;         // and its weight maximum
        QStringList shownBefore; // the rule's own message before the run's
        QString error;           // the error's first line
        QString record;          // how it names the herd-book row
    };
    const Case cases[] = {
        {"a scheme above 100 points",
         QStringLiteral("Rex"),
         QStringLiteral("Alle"),
         95,
         {QStringLiteral("Total point er mere end 100!\r\nIalt 105,0")},
         QStringLiteral("Posten blev afvist."),
         QStringLiteral("Stambogens post: pointskema med sortering 1 (nøgle: HP2) til race Rex i gruppe Store racer")},
        {"a breed name longer than its column",
         QStringLiteral("Rex med et meget langt racenavn"),
         QStringLiteral("Alle"),
         5,
         {},
         QStringLiteral("Teksten i feltet \"Race\" er for lang: 31 tegn, men der er kun plads til 30."),
         QStringLiteral("Stambogens post: race Rex med et meget langt racenavn (nøgle: HR2) i gruppe Store racer")},
        {"a remark longer than its column",
         QStringLiteral("Rex"),
         QStringLiteral("Farvede, tegnede og hvide dyr"),
         5,
         {},
         QStringLiteral("Teksten i feltet \"Bem\" er for lang: 29 tegn, men der er kun plads til 20."),
         QStringLiteral("Stambogens post: pointskema med sortering 1 (nøgle: HP2) til race Rex i gruppe Store racer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A link from an earlier run that no herd-book row takes: cleared as by the clean-up, also when the run
        // stops.
        execStandard({"insert into \"Varlist\" values ('LV9', 9, 'Gammel', 'F', 'T', 'F', 'OLD9')"});
        open();
        dm->UpdateSynchronizeStep(0);
        const std::string breeds = QString::fromUtf8(breeds2).arg(c.race).toStdString();
        const std::string points = QStringLiteral("[{'uniquekey':'HP1','raceUQ':'HR1','sortering':1,'vaegt':10},"
                                                  " {'uniquekey':'HP2','raceUQ':'HR2','sortering':1,'bem':'%1',"
                                                  "'vaegt':%2,'kropsform':10}]")
                                       .arg(c.secondBem)
                                       .arg(c.secondVaegt)
                                       .toStdString();
        const std::string variants = "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV1'},"
                                     " {'uniquekey':'HRV2','raceUQ':'HR2','sortering':1,'variantUQ':'HV2'}]";
        EXPECT_EQ(runSync({kVarList, kGroups, breeds.c_str(), variants.c_str(), points.c_str()}), SyncOutcome::Failed);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.mid(1, c.shownBefore.size()), c.shownBefore);
        const QString last = shown.last();
        EXPECT_TRUE(last.startsWith(QStringLiteral("Fejl under kørsel:\r\n") + c.error)) << last.toStdString();
        EXPECT_TRUE(last.endsWith(c.record)) << last.toStdString();
        EXPECT_TRUE(progress.closed);
        // The first breed and everything before it are stored.
        EXPECT_EQ(rows("Varlist"), (QStringList{"LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2", "LV9|9|Gammel|F|T|F|"}));
        EXPECT_EQ(rows("Gruppe"), QStringList{"LG1|1|Store racer|F|HG1"});
        EXPECT_TRUE(rows("Racer").contains(QStringLiteral("LR1|LG1|1|Belgisk Kæmpe|HR1")));
        EXPECT_TRUE(rows("Variant").contains(QStringLiteral("LRV1|LR1|1|LV1|HRV1")));
        EXPECT_TRUE(rows("RacePoint").value(0).endsWith(QStringLiteral("|HP1")));
        // Nothing cut: no row carries a shortened name.
        for (const QString& r : rows("Racer"))
            EXPECT_FALSE(r.contains(QStringLiteral("Rex med"))) << r.toStdString();
        EXPECT_EQ(dm->GetSynchronizeStep(), 0);
        // The module holds nothing unwritten afterwards.
        for (Dataset* ds : {&dm->cdsVarlist, &dm->cdsGruppe, &dm->cdsRacer, &dm->cdsRacePoint, &dm->cdsVariant})
            EXPECT_FALSE(dm->holdsUnwrittenWork(*ds)) << ds->objectName().toStdString();
    }
}

// A race variant whose variant-list entry is not linked ends the run with the text for an update or an append.
TEST_F(StandardSyncTest, AMissingVariantListEntryNamesTheHerdBookRow)
{
    struct Case
    {
        const char* name;
        const char* variants;
        QString error;
    };
    const Case cases[] = {
        {"update", "[{'uniquekey':'HRV1','raceUQ':'HR1','sortering':1,'variantUQ':'HV7'}]",
         QStringLiteral("Manglende race-variant til varlist reference findes ikke! \r\nnøgle: HV7\r\ngruppe: Store "
                        "racer\r\nrace: Belgisk Kæmpe\r\nsortering: 1")},
        {"append", "[{'uniquekey':'HRV5','raceUQ':'HR1','sortering':5,'variantUQ':'HV7'}]",
         QStringLiteral("Manglende race-variant til varlist reference findes ikke! nøgle: HV7\r\ngruppe: Store "
                        "racer\r\nrace: Belgisk Kæmpe\r\nsortering: 5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EXPECT_EQ(runSync({kVarList, kGroups, kBreeds, c.variants}), SyncOutcome::Failed);
        EXPECT_EQ(lastError, c.error);
        EXPECT_EQ(shown.last(), QStringLiteral("Fejl under kørsel:\r\n") + c.error);
        EXPECT_EQ(rows("Racer"), QStringList{"LR1|LG1|1|Belgisk Kæmpe|HR1"});
        EXPECT_EQ(dm->GetSynchronizeStep(), 0);
    }
}

// A race variant is linked to the variant-list row this run matched with the herd-book key, not to a row that still
// carries that key from an earlier run until the clean-up clears it.
TEST_F(StandardSyncTest, ARaceVariantFollowsTheVariantListRowOfThisRun)
{
    // An old row linked to HV1 by an earlier run; this run finds HV1 by name in LV1.
    execStandard({QStringLiteral("insert into \"Varlist\" values ('LV0', 3, 'Gammel', 'F', 'T', 'F', 'HV1')")});
    EXPECT_EQ(runSync(), SyncOutcome::Completed) << lastError.toStdString();
    EXPECT_EQ(rows("Variant"), QStringList{"LRV1|LR1|1|LV1|HRV1"});
    EXPECT_EQ(rows("Varlist"), (QStringList{"LV0|3|Gammel|F|T|F|", "LV1|1|Sort|F|T|F|HV1", "LV2|2|Blå|F|T|F|HV2"}));
}

// The step goes to 1 only from below 1 and only after a run that finished; a "no" changes nothing.
TEST_F(StandardSyncTest, TheStepRules)
{
    open();
    dm->UpdateSynchronizeStep(4);
    ASSERT_EQ(runSync(), SyncOutcome::Completed);
    EXPECT_EQ(dm->GetSynchronizeStep(), 4);

    execStandard({"update \"Gruppe\" set \"OnlineUQ\" = 'OLD'"});
    dm->UpdateSynchronizeStep(0);
    loadHerd({});
    DialogSeam::pushAnswer(Dialogs::mrNo);
    RecordingProgress quiet;
    StandardSync sync(*dm, {varList, groups, breeds, points, variants}, quiet, [] { return kToday; });
    EXPECT_EQ(sync.run(), SyncOutcome::Declined);
    EXPECT_FALSE(quiet.shown);
    EXPECT_EQ(rows("Gruppe"), QStringList{"LG1|1|Store racer|F|OLD"});
    EXPECT_EQ(dm->GetSynchronizeStep(), 0);
}

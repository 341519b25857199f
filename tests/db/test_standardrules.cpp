// The data rules of the breed standard: a breed's cascade finds its rows by key value, and the variant list and
// the scoring schemes ask before a row goes.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using DbTest::Connection;

namespace {

// Runs the data module's delete rules on copies of the three shipped databases. SetUp only lays
// out the files; open() starts the data module on them, so a test can first put rows of its own
// into the standard through separate connections. Dialog answers are queued beforehand and the
// questions read back afterwards, and results are checked in the file itself through new
// connections or in the data module's record stores.
class StandardRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder has to exist before InitPaths is given a program path inside it.
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        DialogSeam::enable();
    }
    void TearDown() override
    {
        // The data module goes first, so that it has let go of the files when the cascade test
        // calls SetUp again for its next case.
        dm.reset();
        DialogSeam::disable();
    }

    void open()
    {
        dm = std::make_unique<TdmMain>();
        dm->store.configure(m_standard, m_member, m_show, DbTest::params());
        dm->OpenDatabase();
        // Replaces the clock, the wait and the number source used for retries. A wait moves m_now
        // forward instead of sleeping: after a wait of 500, a clock at 0 reads 500. The last
        // function answers 7 whatever it is asked, so that runs repeat exactly.
        dm->setRetryEnvironment({[this] { return m_now; }, [this](int ms) { m_now += ms; }, [](int) { return 7; }});
    }

    // Runs one statement on a connection of its own and commits, so that connections opened
    // afterwards see the result. The values fill the question marks in order.
    void execStandard(const QString& sql, std::initializer_list<Fb::Value> values = {})
    {
        Connection c(m_standard);
        Fb::Statement q(*c.tr, sql);
        q.execute(values);
        q.close();
        c.tr->commit();
    }

    // Reads what is committed in the file, not what the data module holds in memory. The query has
    // no order, so the keys are sorted to make two lists comparable.
    QStringList keysIn(const QString& table)
    {
        Connection c(m_standard);
        QStringList keys = c.column(QStringLiteral("select \"Uniquekey\" from \"%1\"").arg(table));
        keys.sort();
        return keys;
    }

    QTemporaryDir m_dir;
    QString m_standard, m_member, m_show;
    std::unique_ptr<TdmMain> dm;
    qint64 m_now = 0;
};

} // namespace

// The breed's own variants and schemes go with it; rows of other breeds and rows without a breed stay, whatever
// characters the key holds and also when the breed has no key at all.
TEST_F(StandardRulesTest, ABreedsCascadeFindsItsRowsByKeyValue)
{
    struct Case
    {
        const char* name;
        QVariant breedKey;     // null: a breed row without a key
        QStringList ownedRows; // its variant and scheme keys
    };
    // A quote would end a text literal early if the key were pasted into a condition, so these
    // keys show that rows are matched by value. Without a key nothing may go: the TEST-NOBREED
    // rows have a null breed too, and null must not count as a match for null.
    const Case cases[] = {
        {"a quote in the key", QStringLiteral("O'HARE-1"), {"TEST-OWN"}},
        {"a key that is only a quote", QStringLiteral("'"), {"TEST-OWN"}},
        {"no key", QVariant(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from newly copied files, since the case before has inserted and deleted
        // rows in them.
        TearDown();
        SetUp();
        {
            Connection conn(m_standard);
            const QString group = conn.scalar(QStringLiteral("select first 1 \"Uniquekey\" from \"Gruppe\""));
            const QString entry = conn.scalar(QStringLiteral("select first 1 \"Uniquekey\" from \"Varlist\""));
            // Ends the reading transaction before execStandard writes through other connections.
            conn.tr->commit();
            ASSERT_FALSE(group.isEmpty());
            const auto key = [&c]() -> Fb::Value {
                return c.breedKey.isNull() ? Fb::Value() : Fb::Value(c.breedKey.toString());
            };
            // The breed gets a name of its own, because the name is what finds it again when it
            // has no key.
            execStandard(QStringLiteral("insert into \"Racer\" (\"Uniquekey\", \"GruppeUQ\", \"Sortering\", \"Race\") "
                                        "values (?, ?, 99, 'Prøverace')"),
                         {key(), group});
            // A breed without a key cannot own rows, so there is nothing to insert. Otherwise both
            // tables get the same key, TEST-OWN, which lets one ownedRows list serve for both
            // checks.
            if (!c.breedKey.isNull()) {
                execStandard(QStringLiteral("insert into \"Variant\" (\"Uniquekey\", \"RaceUQ\", \"VariantUQ\") "
                                            "values ('TEST-OWN', ?, ?)"),
                             {key(), entry});
                execStandard(QStringLiteral("insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\") "
                                            "values ('TEST-OWN', ?, 1)"),
                             {key()});
            }
            // Rows whose breed is missing: no breed's cascade owns them.
            execStandard(QStringLiteral("insert into \"Variant\" (\"Uniquekey\", \"RaceUQ\", \"VariantUQ\") "
                                        "values ('TEST-NOBREED', null, ?)"),
                         {entry});
            execStandard(QStringLiteral("insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\") "
                                        "values ('TEST-NOBREED', null, 1)"));
        }
        // Taken before the data module opens, so that the comparison covers all it does to these
        // tables.
        const QStringList variantsBefore = keysIn(QStringLiteral("Variant"));
        const QStringList schemesBefore = keysIn(QStringLiteral("RacePoint"));
        open();
        ASSERT_TRUE(dm->cdsRaceSrch.locate({QStringLiteral("Race")}, {QStringLiteral("Prøverace")}));
        DialogSeam::takeShown();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        // The breed row itself may not be written when it has no key; the cascade before it is what is tested.
        try {
            dm->cdsRaceSrch.deleteRecord();
        } catch (const std::exception&) {
        }
        // value(0) gives an empty text when no question was asked, so a missing dialog fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(DialogSeam::takeTexts().value(0), QStringLiteral("Ønsker du at slette denne Race ?"));
        // Closed before the tables are read again, so that what counts is what reached the file.
        dm.reset();

        // What went, as a short list: the breed's own rows and nothing else.
        const auto gone = [](const QStringList& before, const QStringList& after) {
            // Keeps the keys of before that after lacks: from {TEST-NOBREED, TEST-OWN} to
            // {TEST-NOBREED} gives {TEST-OWN}. Added rows do not show up.
            QStringList missing;
            for (const QString& key : before)
                if (!after.contains(key))
                    missing << key;
            return missing;
        };
        // Proves that the row without a breed was there to lose; otherwise its absence from the
        // list of lost rows would say nothing.
        EXPECT_TRUE(variantsBefore.contains(QStringLiteral("TEST-NOBREED")));
        EXPECT_EQ(gone(variantsBefore, keysIn(QStringLiteral("Variant"))), c.ownedRows);
        EXPECT_EQ(gone(schemesBefore, keysIn(QStringLiteral("RacePoint"))), c.ownedRows);
    }
}

// An entry of the variant list and a scoring scheme go only after a yes to a question whose default is no.
TEST_F(StandardRulesTest, VariantListEntriesAndSchemesAskBeforeTheyGo)
{
    struct Case
    {
        const char* table;
        Dataset TdmMain::*dataset;
        QString question;
    };
    const Case cases[] = {
        {"Varlist", &TdmMain::cdsVarlist,
         QStringLiteral("Ønsker du at slette denne Variant ?\r\nRacernes varianter med den slettes også, og dyr med "
                        "den mister deres variant.")},
        {"RacePoint", &TdmMain::cdsRacePoint, QStringLiteral("Ønsker du at slette dette pointskema ?")},
    };
    open();
    // A scheme belongs to a breed through RaceUQ, so a known breed is chosen before the loop
    // requires rows to delete.
    ASSERT_TRUE(dm->cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Dataset& ds = (*dm).*(c.dataset);
        ASSERT_FALSE(ds.isEmpty());
        // Read now, because after the delete the dataset no longer stands on this row.
        const QString key = ds.field(QStringLiteral("Uniquekey")).asString();
        const QString table = QString::fromLatin1(c.table);
        DialogSeam::takeShown();

        DialogSeam::pushAnswer(Dialogs::mrNo);
        // A no surfaces as SilentAbort, which the caller has to expect from deleteRecord; the row
        // must still be in the file afterwards.
        EXPECT_THROW(ds.deleteRecord(), SilentAbort);
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, c.question);
        EXPECT_EQ(asked[0].kind, Dialogs::dkConfirmation);
        EXPECT_EQ(asked[0].defaultButton, Dialogs::mrNo);
        EXPECT_TRUE(keysIn(table).contains(key));

        // The refused delete has to leave the dataset on the same row, since it is that row's key
        // which must be gone after the yes.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        ds.deleteRecord();
        EXPECT_EQ(DialogSeam::takeTexts(), QStringList{c.question});
        EXPECT_FALSE(keysIn(table).contains(key));
    }
}

// A group, breed, breed's variant or variant-list entry that animals of the open show use: the question says how
// many and defaults to no, and a no keeps everything. An unused breed keeps the plain question.
TEST_F(StandardRulesTest, DeletingWhatAnimalsUseSaysHowManyAndDefaultsToNo)
{
    open();
    const RecordPtr belgian = dm->cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Belgisk Kæmpe"));
    const RecordPtr grey = dm->cdsVarlist.lookup(QStringLiteral("Variant"), QStringLiteral("Vildtgrå"));
    ASSERT_TRUE(belgian && grey);
    // The keys are looked up by name in the shipped standard, after the assertion has made sure
    // that both records exist.
    const QString breedKey = dm->cdsRacer.valueOf(*belgian, dm->cdsRacer.fieldIndex("Uniquekey")).toString();
    const QString groupKey = dm->cdsRacer.valueOf(*belgian, dm->cdsRacer.fieldIndex("GruppeUQ")).toString();
    const QString greyKey = dm->cdsVarlist.valueOf(*grey, dm->cdsVarlist.fieldIndex("Uniquekey")).toString();
    dm->cdsUdstiller.append();
    dm->cdsUdstiller.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Jensen"));
    dm->cdsUdstiller.post();
    // Both animals share one breed and one variant, so the group, the breed, the breed's variant
    // and the list entry all have to report 2.
    for (int i = 0; i < 2; ++i) {
        dm->cdsDyr.append();
        dm->cdsDyr.field(QStringLiteral("RaceUQ")).setValue(breedKey);
        dm->cdsDyr.field(QStringLiteral("Variant")).setValue(greyKey);
        dm->cdsDyr.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        dm->cdsDyr.post();
    }
    // The common end of the four counting questions; it opens with the full stop that closes the
    // sentence before it.
    const QString harm = QStringLiteral(". De kan derefter ikke bedømmes, og katalognumrene bliver forkerte ved næste "
                                        "tildeling.");
    struct Case
    {
        const char* what;
        Dataset TdmMain::*dataset;
        // Runs parallel to values: for the breed's variant, RaceUQ is matched with breedKey and
        // VariantUQ with greyKey.
        QStringList locateBy;
        QVariantList values;
        QString question;
        // 0 means that the case does not check the default button.
        int defaultButton;
    };
    const Case cases[] = {
        {"group", &TdmMain::cdsGruppe, {"Uniquekey"}, {groupKey},
         "Ønsker du at slette denne Gruppe m. Racer ?\r\n2 dyr på skuet er tilmeldt med en race i gruppen" + harm,
         Dialogs::mrNo},
        {"breed", &TdmMain::cdsRacer, {"Uniquekey"}, {breedKey},
         "Ønsker du at slette denne Race ?\r\n2 dyr på skuet er tilmeldt med denne race" + harm, Dialogs::mrNo},
        {"breed's variant", &TdmMain::cdsVariant, {"RaceUQ", "VariantUQ"}, {breedKey, greyKey},
         "Ønsker du at slette denne variant fra racen ?\r\n2 dyr på skuet er tilmeldt med denne variant af racen" +
             harm,
         Dialogs::mrNo},
        {"variant list entry", &TdmMain::cdsVarlist, {"Uniquekey"}, {greyKey},
         "Ønsker du at slette denne Variant ?\r\nRacernes varianter med den slettes også, og dyr med den mister "
         "deres variant.\r\n2 dyr på skuet er tilmeldt med denne variant" +
             harm,
         Dialogs::mrNo},
        // No animal of the show is an ermine.
        {"unused breed", &TdmMain::cdsRacer, {"Race"}, {QStringLiteral("Hermelin")},
         QStringLiteral("Ønsker du at slette denne Race ?"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset& ds = (*dm).*(c.dataset);
        // The selection goes from the outside in, group, then breed, then variant, so that the row
        // to delete is among those its dataset shows.
        if (c.dataset == &TdmMain::cdsRacer || c.dataset == &TdmMain::cdsVariant) {
            ASSERT_TRUE(dm->cdsGruppe.locate({QStringLiteral("Uniquekey")}, {groupKey}));
        }
        if (c.dataset == &TdmMain::cdsVariant) {
            ASSERT_TRUE(dm->cdsRacer.locate({QStringLiteral("Uniquekey")}, {breedKey}));
        }
        // The group chosen above is the Belgian breed's; this moves on to the group that the
        // unused breed belongs to.
        if (c.values.value(0) == QStringLiteral("Hermelin")) {
            ASSERT_TRUE(dm->cdsGruppe.locate(
                {QStringLiteral("Uniquekey")},
                {dm->cdsRacer.valueOf(*dm->cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Hermelin")),
                                      dm->cdsRacer.fieldIndex("GruppeUQ"))}));
        }
        ASSERT_TRUE(ds.locate(c.locateBy, c.values));
        // Every case answers no, so the number of records must stay the same, and the rows and
        // animals remain for the cases that follow.
        const int rows = int(ds.store()->records().size());
        DialogSeam::takeShown();
        DialogSeam::pushAnswer(Dialogs::mrNo);
        EXPECT_THROW(ds.deleteRecord(), SilentAbort);
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, c.question);
        if (c.defaultButton != 0) {
            EXPECT_EQ(asked[0].defaultButton, c.defaultButton);
        }
        EXPECT_EQ(int(ds.store()->records().size()), rows);
    }
    // After all the refusals both animals are still in the show.
    EXPECT_EQ(int(dm->cdsDyr.store()->records().size()), 2);
}

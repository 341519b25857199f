// Opening and upgrading the show, standard and member databases, on copies of the shipped data files.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/fb/FbScript.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Fb;
using DbTest::Connection;

namespace {

// Despite its name this is carriage return plus line feed, the line break expected inside the
// messages.
const QString CR = QStringLiteral("\r\n");

// "Name TYPE" per column in stored order; a domain shows as its name.
QStringList columnsOf(Connection& c, const QString& table)
{
    // Firebird pads the names in its system tables with blanks, hence the TRIMs. The character
    // length is read, not the byte length, so a VARCHAR shows the size it was declared with
    // whatever its character set. Sorting by field position makes a comparison of two lists check
    // the column order as well.
    Statement q(
        *c.tr, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), TRIM(rf.RDB$FIELD_SOURCE), f.RDB$FIELD_TYPE, "
                              "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE "
                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"));
    // The name is compared exactly, including case. A table that does not exist gives an empty
    // list, which then differs from any expected one.
    q.execute({table});
    QStringList result;
    while (q.fetch()) {
        const QString source = q.value(1).toString();
        const int type = q.value(2).toInt();
        // Firebird stores the scale as a negative number: NUMERIC(15,3) has -3. It is tested
        // before the type codes, because a scaled number is kept in a plain number type and would
        // otherwise be reported as that type.
        const int scale = q.value(5).toInt();
        QString text;
        // A column declared without a domain gets one that Firebird names itself, starting with
        // RDB$. Any other source is a named domain such as Boolean or Currency, and its name is
        // shown in place of the type underneath.
        if (!source.startsWith(QLatin1String("RDB$")))
            text = source;
        else if (scale < 0)
            text = QStringLiteral("NUMERIC(%1,%2)").arg(q.value(4).toInt()).arg(-scale);
        else if (type == 7)
            text = QStringLiteral("SMALLINT");
        else if (type == 8)
            text = QStringLiteral("INTEGER");
        else if (type == 10)
            text = QStringLiteral("FLOAT");
        else if (type == 12)
            text = QStringLiteral("DATE");
        else if (type == 13)
            text = QStringLiteral("TIME");
        else if (type == 37)
            text = QStringLiteral("VARCHAR(%1)").arg(q.value(3).toInt());
        else if (type == 261)
            text = QStringLiteral("BLOB");
        else
            text = QStringLiteral("type %1").arg(type);
        result << q.value(0).toString() + QLatin1Char(' ') + text;
    }
    return result;
}

QStringList expand(std::initializer_list<const char*> columns)
{
    // The literals are read as UTF-8, so the lists can be written as plain strings.
    QStringList result;
    for (const char* c : columns)
        result << QString::fromUtf8(c);
    return result;
}

// The show database at version 14, column by column in the order the template and the steps add them.
std::map<QString, QStringList> showSchema()
{
    // There is no J in this list, and Q and S are left out because their columns were added later
    // and stand further back in the table.
    const QStringList classes = QStringLiteral("A B C D E F G H I K L M").split(QLatin1Char(' '));
    QStringList skue = expand({"Uniquekey VARCHAR(20)", "Skue VARCHAR(60)", "NavnPaaSkue BLOB", "Adresse VARCHAR(50)",
                               "Postnr VARCHAR(10)", "By VARCHAR(40)", "FraDato DATE", "TilDato DATE", "AflevDato DATE",
                               "AflevFraKl TIME", "AflevTilKl TIME"});
    // Three columns for each of the twelve letters, kept together per letter: KlasseA, PrioA,
    // MinA, then KlasseB and so on. With the eleven columns above, this block ends at the 47th.
    for (const QString& c : classes)
        skue << QStringLiteral("Klasse%1 Boolean").arg(c) << QStringLiteral("Prio%1 SMALLINT").arg(c)
             << QStringLiteral("Min%1 FLOAT").arg(c);
    skue << expand({"Sortering VARCHAR(10)", "Forside1 BLOB", "Forside2 BLOB",                  // 0
                    "KlasseQ Boolean", "PrioQ SMALLINT", "MinQ FLOAT", "Stadepenge Currency"}); // 3
    // Here Q takes part, as the last of thirteen: MinAUA to MinMUA, then MinQUA.
    for (const QString& c : classes + QStringList{QStringLiteral("Q")})
        skue << QStringLiteral("Min%1UA FLOAT").arg(c);
    // mid(1) leaves out A, so the list begins with StadepengeB; the column without a letter is
    // already expected further up.
    for (const QString& c : classes.mid(1) + QStringList{QStringLiteral("Q")})
        skue << QStringLiteral("Stadepenge%1 Currency").arg(c); // 6
    // KlasseS is a plain VARCHAR(1), unlike the other class columns, which use the Boolean domain.
    // columnsOf tells the two apart, so the difference has to be kept here.
    skue << expand({"KlasseS VARCHAR(1)", "StadepengeS Currency", "StambogID INTEGER", "WebAnsvarlig VARCHAR(100)",
                    "WebAnsvarligEmail VARCHAR(200)", "WebForkortelse VARCHAR(50)", "WebSortering INTEGER",
                    "WebSynlig DATE"});

    // Katalognr is a SMALLINT here and in Praemie but an INTEGER in Dyr; the lists record what the
    // tables really have.
    QStringList point = expand({"Katalognr SMALLINT", "Salgspris Currency", "Dato DATE", "Dommer VARCHAR(20)"});
    // All of these are FLOAT, so only the names are listed and the type is added in the loop.
    for (const char* c : {"Vaegt",
                          "Racepraeg",
                          "Kropsform",
                          "Pelstaet",
                          "Pelskval",
                          "Uldlngd",
                          "Filttendens",
                          "Farve",
                          "Grundfarve",
                          "Farvetegning",
                          "Farvesloer",
                          "Schattegning",
                          "Schatdaek",
                          "Mellembund",
                          "Tegnfarve",
                          "Hovedtegnfarve",
                          "Hovedbrystfarve",
                          "Hovedbrysttf",
                          "Kroptegnfarve",
                          "Tegning",
                          "Oerelngd",
                          "Oerebredde",
                          "Manke",
                          "Kondition",
                          "A",
                          "B",
                          "C",
                          "D",
                          "E",
                          "Hunkondpleje",
                          "Antungerkuld",
                          "Kuldensartethed",
                          "Ungerkondpleje",
                          "Samlet"})
        point << QString::fromUtf8(c) + QStringLiteral(" FLOAT");
    point << expand({"Calc VARCHAR(1)", "Praemienr SMALLINT", "PrmAndre VARCHAR(30)", "PrmType VARCHAR(20)",
                     "PrmKlasse VARCHAR(1)", "PrmPoint FLOAT", "PrmIdx INTEGER"});

    // The map sorts its tables by name, so their order here means nothing. Within a table the
    // order does matter, because the lists are compared element by element: a new column belongs
    // where the upgrade adds it, normally at the end.
    return {
        {QStringLiteral("Skue"), skue},
        {QStringLiteral("Forening"), expand({"Uniquekey VARCHAR(20)", "Forening VARCHAR(50)", "Adresse VARCHAR(50)",
                                             "Postnr VARCHAR(10)", "By VARCHAR(40)", "Telefon VARCHAR(20)",
                                             "eMail VARCHAR(60)", "Hjemmeside VARCHAR(60)", "Logo VARCHAR(250)"})},
        {QStringLiteral("Dommere"), expand({"Uniquekey VARCHAR(20)", "Navn VARCHAR(50)", "Tilbaerer VARCHAR(50)"})},
        {QStringLiteral("Udstiller"),
         expand({"Uniquekey VARCHAR(20)", "Efternavn VARCHAR(30)", "Fornavn VARCHAR(30)", "Adresse VARCHAR(40)",
                 "Postnr VARCHAR(10)", "By VARCHAR(40)", "Telefon VARCHAR(20)", "eMail VARCHAR(60)",
                 "Hjemmeside VARCHAR(60)", "Ungdomsmedlem Boolean", "Avlernr INTEGER"})},
        {QStringLiteral("Dyr"), expand({"Uniquekey VARCHAR(20)",
                                        "UdstillerUQ VARCHAR(20)",
                                        "Sortering INTEGER",
                                        "Katalognr INTEGER",
                                        "Klasse VARCHAR(3)",
                                        "RaceUQ VARCHAR(20)",
                                        "Variant VARCHAR(20)",
                                        "Koen VARCHAR(3)",
                                        "Foeddato DATE",
                                        "Venstreoere VARCHAR(20)",
                                        "Hojreoere VARCHAR(6)",
                                        "Ungdomsmedlem Boolean",
                                        "Tilsalg Boolean",
                                        "Salgspris Currency",
                                        "Opkoebt Boolean",
                                        "AK Boolean",
                                        "Andreklasser VARCHAR(30)",
                                        "Bem VARCHAR(50)",
                                        "Ankommet Boolean",
                                        "IkkePraemieberettiget Boolean",
                                        "IkkePraemieberettigetBem BLOB",
                                        "ManueltKatalognr Boolean",
                                        "Stamdyr Boolean",
                                        "Grpnr INTEGER",       // 0
                                        "Vaegt NUMERIC(15,3)", // 2
                                        "Ungdyr Boolean",
                                        "Registreres Boolean",
                                        "IkkeMoedt Boolean",
                                        "FarRegnr VARCHAR(20)",
                                        "MorRegnr VARCHAR(20)",
                                        "KaninNavn VARCHAR(100)",
                                        "Placering SMALLINT", // 4
                                        "Farve VARCHAR(40)",  // 8
                                        "UngerFoeddato DATE",
                                        "UngerFarve VARCHAR(40)",
                                        "UngerOerenumre VARCHAR(60)", // 9
                                        "Erklaering1 Boolean",
                                        "Erklaering2 Boolean",
                                        "Aarstal INTEGER",
                                        "Regnr VARCHAR(50)"})}, // 14
        {QStringLiteral("Point"), point},
        {QStringLiteral("Praemie"),
         expand({"Uniquekey VARCHAR(20)", "Katalognr SMALLINT", "Praemienr SMALLINT", "Samlet FLOAT", "Calc VARCHAR(1)",
                 "PrmAndre VARCHAR(30)", "PrmType VARCHAR(20)", "PrmKlasse VARCHAR(1)", "PrmPoint FLOAT",
                 "PrmIdx INTEGER"})},
        {QStringLiteral("Pokal"), expand({"Sortering INTEGER", "PokalNavn VARCHAR(50)", "Vinder VARCHAR(50)",
                                          "RaceUQ VARCHAR(20)", "VariantUQ VARCHAR(20)", "Koen VARCHAR(10)",
                                          "Point FLOAT", "Katalognumre VARCHAR(40)", "RaceVariant VARCHAR(50)"})},
        {QStringLiteral("GOBELINOX"), expand({"ID VARCHAR(20)", "NAVN VARCHAR(50)", "VAERDI BLOB"})},
    };
}

QString version(const QString& file)
{
    // Opens a connection of its own for the one query, so it sees only committed data. It also
    // counts as an attachment, which makes the engine write to the file.
    return Connection(file).scalar(QStringLiteral("SELECT VAERDI FROM GOBELINOX WHERE NAVN = 'VersionDatabase'"));
}

class ShowUpgrade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are global to the process, so values left by an earlier test would
        // otherwise carry over into this one.
        uGlobal::ResetToDefaults();
        DialogSeam::takeShown();
    }
    // Messages a test did not ask for are dropped here, so they cannot turn up in the count of a
    // later test.
    void TearDown() override { DialogSeam::takeShown(); }

    // Animals typed in by an old program version, before any upgrade step.
    void insertOldAnimals()
    {
        // Must run before openShow, while the file still has the template's structure; only
        // columns that exist at that point are filled.
        Connection c(m_local.show);
        // Key, Ankommet and Tilsalg; Opkoebt starts as T in every row. After the upgrade D1 reads
        // FFFF: it arrived, so IkkeMoedt is F, and it is not for sale, so Opkoebt is cleared. D2
        // reads TTFF: it did not arrive, and being for sale it keeps Opkoebt. D3 reads -FFF,
        // because an unknown arrival stays null. The query needs its COALESCE, since one null
        // would make the whole joined text null.
        const char* rows[][3] = {{"D1", "T", "F"}, {"D2", "F", "T"}, {"D3", nullptr, "F"}};
        int n = 0;
        for (auto& r : rows) {
            // A null pointer in the row is turned into a database null. The running number goes
            // into Sortering, which the test later sorts by to get the animals back in this order.
            Statement::exec(*c.tr,
                            QStringLiteral("INSERT INTO \"Dyr\" (\"Uniquekey\", \"UdstillerUQ\", \"Sortering\", "
                                           "\"Ankommet\", \"Tilsalg\", \"Opkoebt\") VALUES (?, 'U1', ?, ?, ?, 'T')"),
                            {r[0], qint32(++n), r[1] ? Value(r[1]) : Value(), r[2]});
        }
        // The show itself needs a row too, or there would be no KlasseS value to read after the
        // upgrade.
        Statement::exec(*c.tr, QStringLiteral("INSERT INTO \"Skue\" (\"Uniquekey\", \"Skue\") VALUES ('S1', 'Ny')"));
        // The store works through another connection and would not see these rows uncommitted.
        c.tr->commit();
    }

    void openShow()
    {
        // The order is fixed: connect, upgrade, commit. The upgrade throws when it refuses the
        // file or a step fails, and then the commit is skipped and the connection stays open, so
        // callers that catch the error disconnect afterwards.
        m_local.store.dbMain.connect();
        m_local.store.UpgradeShowDatabase();
        m_local.store.CommitTransactions();
    }

    // A new object for each test, so what one test does to its databases is not seen by the next.
    DbTest::LocalStore m_local;
};

TEST_F(ShowUpgrade, TemplateRunsTheWholeChainToVersion14WithEveryColumn)
{
    {
        // The template has no GOBELINOX table, so it carries no version at all and the upgrade has
        // to start from the very beginning. The block closes this connection before the file is
        // changed.
        Connection before(m_local.show);
        EXPECT_TRUE(before.column(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GOBELINOX'"))
                        .isEmpty());
    }
    insertOldAnimals();
    openShow();
    // The store lets go of the file first, so the checks read what was stored through a connection
    // of their own.
    m_local.store.disconnectAll();

    Connection c(m_local.show);
    // Tables are compared as whole lists, so a column that is extra or in the wrong place fails
    // just as a missing one does.
    for (const auto& [table, expected] : showSchema())
        EXPECT_EQ(columnsOf(c, table), expected) << table.toStdString();
    // Reads every row of the table, so a second version row, or any other leftover entry, would
    // fail here.
    EXPECT_EQ(c.column(QStringLiteral("SELECT NAVN || '=' || VAERDI FROM GOBELINOX")),
              QStringList{QStringLiteral("VersionDatabase=14")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS "
                                      "WHERE RDB$CONSTRAINT_NAME = 'PK_GOBELINOX'")),
              QStringLiteral("PRIMARY KEY"));

    // Step 5 derives IkkeMoedt from Ankommet (unknown stays unknown); step 11 closes class S; the corrections
    // clear Opkoebt of animals not for sale and set the declarations.
    EXPECT_EQ(c.column(QStringLiteral("SELECT COALESCE(\"IkkeMoedt\", '-') || \"Opkoebt\" || \"Erklaering1\" || "
                                      "\"Erklaering2\" FROM \"Dyr\" ORDER BY \"Sortering\"")),
              (QStringList{QStringLiteral("FFFF"), QStringLiteral("TTFF"), QStringLiteral("-FFF")}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"KlasseS\" FROM \"Skue\"")), QStringLiteral("F"));
    // A normal upgrade tells the user nothing.
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(ShowUpgrade, ReopeningRunsNoStepButTheCorrections)
{
    openShow();
    m_local.store.disconnectAll();
    {
        Connection c(m_local.show);
        // The row is added when the show is already at version 14, so no upgrade step can touch
        // it. It contradicts itself on purpose: bought, yet not for sale.
        Statement::exec(*c.tr, QStringLiteral("INSERT INTO \"Dyr\" (\"Uniquekey\", \"UdstillerUQ\", \"Sortering\", "
                                              "\"Tilsalg\", \"Opkoebt\", \"Erklaering1\", \"Erklaering2\") "
                                              "VALUES ('D9', 'U1', 1, 'F', 'T', '', 'T')"));
        c.tr->commit();
    }
    QStringList loaded;
    // Stands in for the scripts and notes each name asked for. An empty list afterwards proves
    // that no step even loaded its script.
    m_local.store.setScriptSource([&](const QString& name) {
        loaded << name;
        return QString();
    });
    openShow();
    m_local.store.disconnectAll();
    EXPECT_TRUE(loaded.isEmpty()) << loaded.join(',').toStdString();
    EXPECT_EQ(version(m_local.show), QStringLiteral("14"));
    // Opkoebt goes from T to F because the animal is not for sale, and Erklaering2 goes from T to
    // F as well. With no script loaded, only the corrections made at every opening can have done
    // this.
    EXPECT_EQ(Connection(m_local.show)
                  .scalar(QStringLiteral("SELECT \"Opkoebt\" || \"Erklaering1\" || "
                                         "\"Erklaering2\" FROM \"Dyr\"")),
              QStringLiteral("FFF"));
}

// Shows made before the catalogue-number index existed get it when opened, and keep it across openings.
TEST_F(ShowUpgrade, OpeningAShowWithoutTheCatalogueNumberIndexMakesIt)
{
    // Lists the columns the index covers, so the result shows both that the index exists and that
    // it is on Katalognr alone.
    const QString indexed =
        QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i "
                       "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "WHERE i.RDB$INDEX_NAME = 'IX_Dyr_Katalognr' AND i.RDB$RELATION_NAME = 'Dyr'");
    {
        Connection c(m_local.show);
        // The template already has the index, so it is taken away to get a show from before it
        // existed.
        Statement::exec(*c.tr, QStringLiteral("DROP INDEX \"IX_Dyr_Katalognr\""));
        c.tr->commit();
    }
    // Makes sure the index is really gone; otherwise the loop would pass without anything having
    // been made.
    EXPECT_TRUE(Connection(m_local.show).column(indexed).isEmpty());
    // The first opening has to create the index. The second finds it in place and must neither
    // fail on it nor lose it.
    for (int opening = 1; opening <= 2; ++opening) {
        openShow();
        m_local.store.disconnectAll();
        EXPECT_EQ(Connection(m_local.show).column(indexed), QStringList{QStringLiteral("Katalognr")}) << opening;
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

// Firebird writes its header page (attachment and transaction counters) and transaction inventory pages on
// every attachment, so "untouched" means: every other page of the file is byte for byte the same.
QList<QByteArray> contentPages(const QString& file)
{
    QFile f(file);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The size is stored low byte first: bytes 00 and 20 in hex give 0x2000, which is 8192. The
    // quint8 casts keep a byte of 0x80 or more from being taken as negative.
    const int pageSize = quint8(bytes[16]) | (quint8(bytes[17]) << 8); // hdr_page_size
    QList<QByteArray> pages;
    for (qsizetype at = 0; at + pageSize <= bytes.size(); at += pageSize) {
        // The first byte of every page tells its type.
        const char type = bytes[at];
        const bool bookkeeping = type == 1 /* header */ || type == 3 /* transaction inventory */;
        // Bookkeeping pages become empty entries and are not left out, so an index in the list is
        // still the page number in the file.
        pages << (bookkeeping ? QByteArray() : bytes.mid(at, pageSize));
    }
    return pages;
}

TEST_F(ShowUpgrade, NewerDatabaseIsRefusedAndLeftUntouched)
{
    openShow();
    m_local.store.disconnectAll();
    {
        Connection c(m_local.show);
        // One more than the highest version this program knows; everything else in the show is as
        // the program itself made it.
        Statement::exec(*c.tr, QStringLiteral("UPDATE GOBELINOX SET VAERDI = '15' WHERE NAVN = 'VersionDatabase'"));
        c.tr->commit();
    }
    {
        // Reading collects the old record versions the upgrade and the update above left behind, which rewrites
        // data pages without changing any content; let that happen before the file is compared.
        Connection c(m_local.show);
        // Both tables are read through to the end, as only records that are actually visited have
        // their old versions collected.
        c.column(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
        c.column(QStringLiteral("SELECT VAERDI FROM GOBELINOX"));
    }
    // Taken once no connection is open, so the engine has finished writing to the file.
    const QList<QByteArray> before = contentPages(m_local.show);
    // Empties the list, so that the single message counted below can only come from the refused
    // opening.
    DialogSeam::takeShown();

    try {
        openShow();
        // FAIL leaves the test at once, so none of the checks below run on a show that was opened
        // by mistake.
        FAIL() << "opened";
    } catch (const Gobelinox::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Program forældet."));
    }
    // The refused store still holds its connection, which must be closed before the file is read
    // for comparison.
    m_local.store.disconnectAll();
    const auto shown = DialogSeam::takeShown();
    // ASSERT, because the lines below take the first entry and there has to be one.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Databasen er af en nyere version end dette program understøtter!") + CR +
                                 QStringLiteral("Opgrader dit program, så kan du benytte denne database."));
    EXPECT_EQ(shown[0].kind, Dialogs::dkError);
    const QList<QByteArray> after = contentPages(m_local.show);
    QStringList changed;
    // Runs to the longer of the two lists; value() gives an empty page past the end, so a page
    // with content that was added or lost is reported as changed. Type -1 in the message marks an
    // entry that is empty afterwards.
    for (qsizetype i = 0; i < qMax(before.size(), after.size()); ++i) {
        if (before.value(i) != after.value(i))
            changed
                << QStringLiteral("%1 (type %2)").arg(i).arg(after.value(i).isEmpty() ? -1 : int(after.value(i).at(0)));
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();
    // Checked last, because version() attaches to the file and so makes the engine write to it.
    EXPECT_EQ(version(m_local.show), QStringLiteral("15"));
}

TEST_F(ShowUpgrade, FailingStepKeepsTheLastCompletedVersionAndTheNextOpeningResumes)
{
    // The first statement of the broken step would succeed on its own: the whole step must roll back.
    // loadScript would call the replaced source again: read the resource through a second store.
    Data::DataStore resources;
    // Only the script of step 7 is replaced, and all others come from the second store. The lambda
    // refers to that local store, so this source must not be called after the test has ended.
    m_local.store.setScriptSource([&](const QString& name) {
        if (name == QLatin1String("Script0007"))
            return QStringLiteral("ALTER TABLE \"Udstiller\" ADD \"Avlernr\" INTEGER;\n"
                                  "ALTER TABLE \"Findes ikke\" ADD \"X\" INTEGER;");
        return resources.loadScript(name);
    });
    try {
        openShow();
        FAIL() << "opened";
    } catch (const Gobelinox::Error& e) {
        const QString m = e.message();
        // The message has three parts: the version that could not be reached, the server's own
        // text and a contact line. The middle part is only searched for the table name, as its
        // wording belongs to the server.
        EXPECT_TRUE(m.startsWith(QStringLiteral("Kunne ikke opgradere database til version 7!") + CR))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Findes ikke"))) << "the server's message";
        EXPECT_TRUE(m.endsWith(CR + QStringLiteral("KONTAKT Gobelinox (https://www.gobelinox.dk/)")));
    }
    m_local.store.disconnectAll();
    // Each step is stored together with its version number: steps up to 6 stay, and the failed
    // step 7 leaves no trace in the number.
    EXPECT_EQ(version(m_local.show), QStringLiteral("6"));
    {
        Connection c(m_local.show);
        // Firebird runs ALTER TABLE inside the transaction, so the column added by the first
        // statement must be gone again along with the failed second one.
        EXPECT_FALSE(columnsOf(c, QStringLiteral("Udstiller")).contains(QStringLiteral("Avlernr INTEGER")));
    }

    // An empty source brings back the store's own scripts, as the successful opening below shows.
    m_local.store.setScriptSource({});
    // Continues with step 7 from version 6. The steps already done are not repeated; adding their
    // columns a second time would be an error.
    openShow();
    m_local.store.disconnectAll();
    EXPECT_EQ(version(m_local.show), QStringLiteral("14"));
    Connection c(m_local.show);
    EXPECT_EQ(columnsOf(c, QStringLiteral("Dyr")), showSchema()[QStringLiteral("Dyr")]);
}

TEST_F(ShowUpgrade, VersionRowMissingFromAnExistingTableIsWrittenByTheNextStep)
{
    // An older program could leave GOBELINOX without its version row; an update alone would never move it on.
    {
        Connection c(m_local.show);
        // The table is created but left empty. The script contains its own COMMIT, so no commit
        // follows it here.
        runScript(*c.tr, QStringLiteral("CREATE TABLE GOBELINOX (ID VARCHAR(20) NOT NULL, NAVN VARCHAR(50), "
                                        "VAERDI BLOB SUB_TYPE 1 SEGMENT SIZE 80); COMMIT;"));
    }
    openShow();
    m_local.store.disconnectAll();
    // Reaching 14 shows that the row was inserted along the way and then kept up to date by the
    // later steps.
    EXPECT_EQ(version(m_local.show), QStringLiteral("14"));
}

TEST_F(ShowUpgrade, SynchronizeStepStartsAtZeroIsInsertedOnceAndThenUpdated)
{
    // The step number is kept in the GOBELINOX table, which the template only gets through the
    // upgrade.
    openShow();
    Data::DataStore& store = m_local.store;
    // With no row stored yet the step reads as 0, and reading it is not an error.
    EXPECT_EQ(store.GetSynchronizeStep(), 0);
    // The first call has to insert the row and the one after it to change that same row.
    store.UpdateSynchronizeStep(1);
    EXPECT_EQ(store.GetSynchronizeStep(), 1);
    store.UpdateSynchronizeStep(2);
    EXPECT_EQ(store.GetSynchronizeStep(), 2);
    EXPECT_FALSE(store.taMain.active()) << "no transaction is left open between operations";
    store.disconnectAll();
    // The list holds one entry although two values were stored; a second insert would show here as
    // "1" next to "2".
    EXPECT_EQ(
        Connection(m_local.show).column(QStringLiteral("SELECT VAERDI FROM GOBELINOX WHERE NAVN = 'Synchronize'")),
        QStringList{QStringLiteral("2")});
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(ShowUpgrade, SynchronizeStepFailureIsShownAndTheCallerGoesOn)
{
    // Without a connection the step cannot be stored; the message names the operation.
    m_local.store.UpdateSynchronizeStep(3);
    // The call has returned normally, so the error was turned into a message and did not reach the
    // caller.
    const auto shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    // Only the beginning is fixed; after the operation's name comes the text of the error itself.
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("UpdateSynchronizeStep: "))) << shown[0].text.toStdString();
}

TEST(StandardUpgrade, VersionZeroReachesNineAndStep3MarksThePetGroups)
{
    // Declared first and so destroyed last, after the connection and the store that use files
    // inside it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("STANDARD.GDB"));
    Database::createDatabase(file, DbTest::params());
    {
        Connection c(file);
        // Builds the structure from the SQL source, not from the shipped file, which is already at
        // version 9 and would run no steps.
        QFile script(QStringLiteral(SKUE_SOURCE_DATA_DIR "/standard.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        runScript(*c.tr, QString::fromUtf8(script.readAll()));
        int n = 0;
        // G1 to G4 get sort numbers 19, 20, 5 and none. Step 3 must mark the first two with T; the
        // other two must get F, including the one whose number is null.
        for (const Value& sortering : {Value(qint16(19)), Value(qint16(20)), Value(qint16(5)), Value()})
            Statement::exec(*c.tr,
                            QStringLiteral("INSERT INTO \"Gruppe\" (\"Uniquekey\", \"Sortering\") VALUES (?, ?)"),
                            {QStringLiteral("G%1").arg(++n), sortering});
        c.tr->commit();
    }
    Data::DataStore store;
    // Only the standard database is set up and connected, so its upgrade has to work without the
    // show and member databases.
    store.dbStandard.setDatabaseName(file);
    store.dbStandard.setParams(DbTest::params());
    store.dbStandard.connect();
    store.UpgradeStandardDatabase();
    store.disconnectAll();

    Connection c(file);
    EXPECT_EQ(version(file), QStringLiteral("9"));
    // Sorted by key, the rows come back as G1 to G4, in the order they were inserted.
    EXPECT_EQ(c.column(QStringLiteral("SELECT \"KlasseQ\" FROM \"Gruppe\" ORDER BY \"Uniquekey\"")),
              (QStringList{QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("F")}));
    for (const char* table : {"Gruppe", "Racer", "RacePoint", "Variant", "Varlist"})
        EXPECT_TRUE(columnsOf(c, QString::fromUtf8(table)).contains(QStringLiteral("OnlineUQ VARCHAR(20)"))) << table;
    // Skips the first 35 columns and compares all that remains, so these four must be the last
    // ones, in this order, with nothing after them.
    EXPECT_EQ(columnsOf(c, QStringLiteral("RacePoint")).mid(35),
              (QStringList{QStringLiteral("OnlineUQ VARCHAR(20)"), QStringLiteral("F SMALLINT"),
                           QStringLiteral("G SMALLINT"), QStringLiteral("H SMALLINT")}));
}

TEST(ShippedFiles, TemplateHasNoVersionStandardIsAtNineWithTheSampleAndMembersAreEmpty)
{
    // Copies: the engine writes its counters on every attachment, and the build's files must stay as built.
    QTemporaryDir dir;
    const QString tom = DbTest::copyShipped(dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("t.gdb"));
    // A variable named std does not disturb std::pair further down, because only namespaces and
    // types are considered for a name in front of "::".
    const QString std = DbTest::copyShipped(dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("s.gdb"));
    const QString med = DbTest::copyShipped(dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("m.fdb"));
    // Counts in the system tables, so a missing table gives 0 and not an error.
    const QString gobelinox =
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GOBELINOX'");
    EXPECT_EQ(Connection(tom).scalar(gobelinox), QStringLiteral("0"));
    EXPECT_EQ(Connection(med).scalar(gobelinox), QStringLiteral("0"));
    EXPECT_EQ(Connection(med).scalar(QStringLiteral("SELECT COUNT(*) FROM \"Medlem\"")), QStringLiteral("0"));

    Connection s(std);
    EXPECT_EQ(version(std), QStringLiteral("9"));
    // Counts of SOURCES.md: 10 groups, 51 breeds, 67 list entries, 227 variants, 59 schemes.
    const std::pair<const char*, const char*> counts[] = {
        {"Gruppe", "10"}, {"Racer", "51"}, {"Varlist", "67"}, {"Variant", "227"}, {"RacePoint", "59"}};
    // Besides the row count, each table must have its own key as OnlineUQ in every row. IS
    // DISTINCT FROM also counts a row where OnlineUQ is null; a plain <> would give unknown there
    // and let it pass.
    for (const auto& [table, count] : counts) {
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))),
                  QString::fromUtf8(count))
            << table;
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"OnlineUQ\" IS DISTINCT FROM "
                                          "\"Uniquekey\"")
                               .arg(QString::fromUtf8(table))),
                  QStringLiteral("0"))
            << table;
    }
    // The first breed of the first group, which also shows that the Danish letters came through
    // the import unharmed.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT \"Race\" FROM \"Racer\" r JOIN \"Gruppe\" g ON g.\"Uniquekey\" = "
                                      "r.\"GruppeUQ\" WHERE g.\"Sortering\" = 1 AND r.\"Sortering\" = 1")),
              QStringLiteral("Belgisk Kæmpe"));
    // Of the ten groups exactly two carry the mark that step 3 of the upgrade sets.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Gruppe\" WHERE \"KlasseQ\" = 'T'")), QStringLiteral("2"));
}

TEST(OpenAll, MemberDatabaseIsNeverUpgradedAndEverythingIsCommitted)
{
    DbTest::LocalStore local;
    // Opens all three databases in a single call, where the tests above upgrade one at a time.
    local.store.connectAndUpgrade();
    // Checked before disconnecting, since closing the connections would end the transactions
    // anyway and hide one left open.
    EXPECT_FALSE(local.store.taMain.active());
    EXPECT_FALSE(local.store.taStandard.active());
    EXPECT_FALSE(local.store.taMedlem.active());
    local.store.disconnectAll();
    // The upgrade would have needed a GOBELINOX table to keep a version in; its absence shows that
    // the member database was left out.
    EXPECT_EQ(Connection(local.member)
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GOBELINOX'")),
              QStringLiteral("0"));
    // The other two databases, opened by the same call, must stand at their newest versions.
    EXPECT_EQ(version(local.standard), QStringLiteral("9"));
    EXPECT_EQ(version(local.show), QStringLiteral("14"));
}

} // namespace

// The participant and member imports on a real show: what is created, what is noted, and what stays stored
// when a refused row ends an import.

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "entries/MemberImport.h"
#include "entries/ParticipantImport.h"
#include "entries/TextFileLines.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Entries;

namespace {

QString fixture(const char* name) { return QStringLiteral(SKUE_ENTRIES_FIXTURES "/") + QLatin1String(name); }

int count(Dataset& ds) { return int(ds.store()->records().size()); }

// The animals stored in the database for the exhibitor with the last name, by registration number.
QMap<int, QString> animalsOf(TdmMain& dm, const QString& lastName)
{
    QMap<int, QString> animals;
    const RecordPtr owner = dm.cdsUdstiller.lookup(QStringLiteral("Efternavn"), lastName);
    if (!owner)
        return animals;
    const QString key = owner->values.value(dm.cdsUdstiller.fieldIndex("Uniquekey")).toString();
    for (const RecordPtr& r : dm.cdsDyr.store()->records()) {
        if (r->values.value(dm.cdsDyr.fieldIndex("UdstillerUQ")).toString() == key)
            animals.insert(r->values.value(dm.cdsDyr.fieldIndex("Sortering")).toInt(),
                           dm.cdsDyr.valueOf(*r, dm.cdsDyr.fieldIndex("RaceVariant")).toString() + QLatin1Char('/') +
                               r->values.value(dm.cdsDyr.fieldIndex("Klasse")).toString());
    }
    return animals;
}

class ImportTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        DialogSeam::takeShown();
        show.open();
    }
    void TearDown() override { DialogSeam::takeShown(); }

    ShowFixture show;
};

TEST_P(ImportTest, ParticipantFileCreatesExhibitorsAndAnimalsWithNotes)
{
    const QStringList lines = readTextFileLines(fixture(GetParam()));
    ASSERT_EQ(lines.size(), 51);
    DialogSeam::pushAnswer(Dialogs::mrYes); // "Der er fundet 50 post(er) ..."
    ParticipantImportResult result;
    ASSERT_TRUE(importParticipantLines(show.dm(), lines, nullptr, &result));

    const QStringList texts = DialogSeam::takeTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Der er fundet 50 post(er) til indlæsning.\r\nIndlæs alle (kun oprettelse) ?"));
    // 44 animals of 50 lines: three noted lines, a line without breed, one without address and an empty one.
    EXPECT_EQ(texts[1], QStringLiteral("Indlæst 44 dyr."));
    EXPECT_EQ(result.notes.size(), 3);
    EXPECT_TRUE(result.notes[0].startsWith(QStringLiteral("Dyr allerede registreret: 4400;Søren;Bøgh;Åvej 2;")));
    EXPECT_TRUE(result.notes[1].startsWith(QStringLiteral("Mangler Nummer til Dyr: 4400;Søren;")));
    EXPECT_TRUE(result.notes[2].startsWith(
        QStringLiteral("Race ikke fundet til dettet Dyr: 4400;Søren;Bøgh;Åvej 2;9000;Aalborg;;;;20;Kæmpe Angora")));
    EXPECT_EQ(texts[2], result.notes.join(QStringLiteral("\r\n")));

    // Everything was written: a fresh opening of the show sees it.
    show.open();
    TdmMain& dm = show.dm();
    EXPECT_EQ(count(dm.cdsUdstiller), 6);
    EXPECT_EQ(count(dm.cdsDyr), 44);
    // Lines in other letter case belong to the same exhibitor.
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Andersen")).size(), 8);
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Andersen")).value(1), QStringLiteral("Belgisk Kæmpe, Vildtgrå/A"));
    // A quoted address keeps its semicolon; a youth member's animals carry "UA".
    const RecordPtr hanne = dm.cdsUdstiller.lookup(QStringLiteral("Efternavn"), QStringLiteral("Østergaard"));
    ASSERT_TRUE(hanne);
    EXPECT_EQ(hanne->values.value(dm.cdsUdstiller.fieldIndex("Adresse")).toString(),
              QStringLiteral("Kirkevej 3; st. tv"));
    EXPECT_TRUE(flagIsTrue(hanne->values.value(dm.cdsUdstiller.fieldIndex("Ungdomsmedlem"))));
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Østergaard")).value(1), QStringLiteral("Hermelin, Russertegnet sort/D"));
    // A first name alone is the last name; the class is stored in capitals.
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Madsen")).value(3),
              QStringLiteral("Stampekanin korthåret, Hvid, alle øjenfarver/Q"));
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Ærøe")).value(10), QStringLiteral("Rex, Vildtgrå/B"));
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Bøgh")).size(), 12);
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Bøgh")).value(5), QStringLiteral("Belgisk Kæmpe, Hvid rødøjet/E"));
    EXPECT_EQ(animalsOf(dm, QStringLiteral("Kjær")).size(), 5);
    EXPECT_FALSE(dm.cdsUdstiller.lookup(QStringLiteral("Efternavn"), QStringLiteral("Olsen")));

    // Importing the same file again only notes: every registration number is taken.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    ASSERT_TRUE(importParticipantLines(dm, lines, nullptr, &result));
    EXPECT_EQ(result.created, 0);
    EXPECT_EQ(count(dm.cdsUdstiller), 6);
}

// The same file with a byte-order mark, as UTF-8 without one, and as Windows-1252: "ø" is stored as "ø" each time.
INSTANTIATE_TEST_SUITE_P(Encodings, ImportTest,
                         ::testing::Values("deltagere_utf8.csv", "deltagere_utf8_uden_bom.csv",
                                           "deltagere_cp1252.csv"));

class ParticipantFileRefusals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::takeShown();
        show.open();
    }
    ShowFixture show;
};

TEST_F(ParticipantFileRefusals, HeaderAndEmptyFile)
{
    EXPECT_FALSE(importParticipantLines(show.dm(), {}, nullptr, nullptr));
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{QStringLiteral("Filen har intet indhold.")});
    // Other letter case is accepted; an extra column is not.
    QStringList lines{kParticipantHeader.toUpper()};
    DialogSeam::pushAnswer(Dialogs::mrNo);
    EXPECT_FALSE(importParticipantLines(show.dm(), lines, nullptr, nullptr));
    EXPECT_EQ(DialogSeam::takeTexts().first(),
              QStringLiteral("Der er fundet 0 post(er) til indlæsning.\r\nIndlæs alle (kun oprettelse) ?"));
    lines = {kParticipantHeader + QStringLiteral(";Ekstra")};
    EXPECT_FALSE(importParticipantLines(show.dm(), lines, nullptr, nullptr));
    EXPECT_EQ(
        DialogSeam::takeTexts(),
        QStringList{QStringLiteral("Filen har forkert indhold!\r\nFørste linie skal indeholde følgende kolonner:\r\n") +
                    kParticipantHeader});
}

TEST_F(ParticipantFileRefusals, RefusedRowEndsTheImportAndKeepsWhatWasStored)
{
    const QStringList lines{
        kParticipantHeader, QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;1;Belgisk Kæmpe;Farvet;A"),
        QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;2;Belgisk Kæmpe;Farvet;B"),
        QStringLiteral("2;Lone;Kjær;Engvej 9;4000;Roskilde;;;;1;Hermelin;Tegnet;C"),
        // Belgisk Kæmpe has no drawn variant and no variant without flags: noted, then refused by the rules.
        QStringLiteral("2;Lone;Kjær;Engvej 9;4000;Roskilde;;;;2;Belgisk Kæmpe;Tegnet;C"),
        QStringLiteral("2;Lone;Kjær;Engvej 9;4000;Roskilde;;;;3;Hermelin;Tegnet;C")};
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_THROW(importParticipantLines(show.dm(), lines, nullptr, nullptr), SilentAbort);
    // The rule's message only: neither the count nor the notes.
    EXPECT_EQ(DialogSeam::takeTexts(),
              (QStringList{QStringLiteral("Der er fundet 5 post(er) til indlæsning.\r\nIndlæs alle (kun oprettelse) ?"),
                           QStringLiteral("Du skal vælge en race og en variant")}));
    TdmMain& dm = show.dm();
    EXPECT_EQ(dm.cdsDyr.state(), DatasetState::Browse);
    EXPECT_TRUE(dm.GeneralAfterPostActive);
    show.open();
    EXPECT_EQ(count(show.dm().cdsUdstiller), 2);
    EXPECT_EQ(count(show.dm().cdsDyr), 3);
}

// A class the show does not have is noted with its line and the animal left out; a blank around the letter goes.
TEST_F(ParticipantFileRefusals, ClassesTheShowDoesNotHaveAreNoted)
{
    TdmMain& dm = show.dm();
    dm.cdsSkue.edit();
    dm.cdsSkue.field(QStringLiteral("KlasseA")).setBoolean(true);
    dm.cdsSkue.field(QStringLiteral("KlasseB")).setBoolean(true);
    dm.cdsSkue.post();
    const QString x = QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;2;Belgisk Kæmpe;Farvet;X");
    const QString c = QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;3;Belgisk Kæmpe;Farvet;C");
    const QStringList lines{kParticipantHeader,
                            QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;1;Belgisk Kæmpe;Farvet; a "), x,
                            c};
    DialogSeam::pushAnswer(Dialogs::mrYes);
    ParticipantImportResult result;
    ASSERT_TRUE(importParticipantLines(dm, lines, nullptr, &result));
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(result.notes,
              (QStringList{QStringLiteral("Klassen \"X\" er ikke en af skuets klasser (A, B). Dyret er ikke indlæst: ") + x,
                           QStringLiteral("Klassen \"C\" er ikke en af skuets klasser (A, B). Dyret er ikke indlæst: ") +
                               c}));
    const QMap<int, QString> stored = animalsOf(dm, QStringLiteral("Andersen"));
    EXPECT_EQ(stored.keys(), QList<int>{1});
    EXPECT_TRUE(stored.value(1).endsWith(QStringLiteral("/A"))) << stored.value(1).toStdString();
}

TEST_F(ParticipantFileRefusals, TextLatin1CannotHoldEndsTheImportWithAMessage)
{
    const QStringList lines{kParticipantHeader,
                            QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;1;Belgisk Kæmpe;Farvet;A"),
                            QStringLiteral("2;Jan;Kowalski;Ulica 1;00-001;Łódź;;;;1;Belgisk Kæmpe;Farvet;A")};
    DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        importParticipantLines(show.dm(), lines, nullptr, nullptr);
        FAIL() << "the town cannot be stored";
    } catch (const Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    show.open();
    EXPECT_EQ(count(show.dm().cdsUdstiller), 1); // the line before is stored, nothing of the refused one
    EXPECT_EQ(count(show.dm().cdsDyr), 1);
}

TEST(MemberImport, CreatesUpdatesAndEmpties)
{
    ShowFixture show;
    TdmMain& dm = show.open();
    DialogSeam::takeShown();
    const QStringList lines = readTextFileLines(fixture("medlemmer.csv"));
    const int before = count(dm.cdsMedlem);

    // The register has members: keep them (no), then import (yes).
    if (before > 0)
        DialogSeam::pushAnswer(Dialogs::mrNo);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    MemberImportResult result;
    ASSERT_TRUE(importMemberLines(dm, lines, nullptr, &result));
    EXPECT_EQ(result.created, 3);
    // Breeder number 0 is noted; the empty record is skipped without a note.
    EXPECT_EQ(
        result.notes,
        QStringList{QStringLiteral(
            "Manglende Avlernr, Efternavn eller Adresse, ikke indlæst: 0;Ole;Olsen;Skovvej 1;1000;København K;;;")});
    QStringList texts = DialogSeam::takeTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Indlæst 3 medlemm(mer).")));
    const RecordPtr hanne = dm.cdsMedlem.lookup(QStringLiteral("Avlernr"), 2043);
    ASSERT_TRUE(hanne);
    EXPECT_EQ(hanne->values.value(dm.cdsMedlem.fieldIndex("Adresse")).toString(), QStringLiteral("Kirkevej 3; st. tv"));
    EXPECT_FALSE(hanne->values.value(dm.cdsMedlem.fieldIndex("Telefon")).isValid()); // stored empty
    EXPECT_TRUE(flagIsTrue(hanne->values.value(dm.cdsMedlem.fieldIndex("Ungdomsmedlem"))));

    // Changed lines update by breeder number: an empty telephone keeps the stored one; the count is of new ones.
    const QStringList changed{lines[0], QStringLiteral("1021;Jens;Andersen;Bakkevej 99;5000;Odense C;;;")};
    DialogSeam::pushAnswer(Dialogs::mrNo);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    ASSERT_TRUE(importMemberLines(dm, changed, nullptr, &result));
    EXPECT_EQ(result.created, 0);
    show.open();
    const RecordPtr jens = show.dm().cdsMedlem.lookup(QStringLiteral("Avlernr"), 1021);
    ASSERT_TRUE(jens);
    EXPECT_EQ(jens->values.value(show.dm().cdsMedlem.fieldIndex("Adresse")).toString(), QStringLiteral("Bakkevej 99"));
    EXPECT_EQ(jens->values.value(show.dm().cdsMedlem.fieldIndex("Telefon")).toString(), QStringLiteral("66 12 34 56"));

    // Emptying the register first makes every line new.
    DialogSeam::takeShown();
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    ASSERT_TRUE(importMemberLines(show.dm(), lines, nullptr, &result));
    EXPECT_EQ(result.created, 3);
    EXPECT_EQ(count(show.dm().cdsMedlem), 3);
    show.open();
    EXPECT_EQ(count(show.dm().cdsMedlem), 3);
}

// A Nummer beyond what the column holds ends the import at its line with a message that names the field; the
// lines before are stored, and nothing is stored wrapped.
TEST_F(ParticipantFileRefusals, NummerBeyondTheColumnIsRefusedByName)
{
    const QStringList lines{kParticipantHeader,
                            QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;1;Belgisk Kæmpe;Farvet;A"),
                            QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;40000;Belgisk Kæmpe;Farvet;A"),
                            QStringLiteral("1;Jens;Andersen;Bakkevej 1;5000;Odense;;;;3;Belgisk Kæmpe;Farvet;A")};
    DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        importParticipantLines(show.dm(), lines, nullptr, nullptr);
        FAIL() << "40000 was accepted";
    } catch (const Error& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Indlæsningen stoppede ved linje 3:"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Værdien 40000 er for stor til feltet \"Sortering\"")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Gemt i databasen: 1 ny(e) udstiller(e) og 1 dyr."))) << m.toStdString();
    }
    EXPECT_TRUE(show.dm().GeneralAfterPostActive);
    EXPECT_FALSE(show.dm().cdsDyr.store()->hasChanges());
    show.open();
    EXPECT_EQ(animalsOf(show.dm(), QStringLiteral("Andersen")).keys(), QList<int>{1});
}

namespace {

// Runs statements on the show database outside the data module (as another program would).
void alterShow(const QString& file, const QString& sql)
{
    Fb::Database db;
    db.setDatabaseName(file);
    db.setParams(DataStore::connectionParams(QStringLiteral("masterkey")));
    db.connect();
    Fb::Transaction tr(db);
    Fb::Statement::exec(tr, sql);
    tr.commit();
}

// The first column of every row the data module's show transaction reads, as text.
QStringList storedColumn(TdmMain& dm, const QString& sql)
{
    QStringList values;
    {
        Fb::Statement q(dm.store.taMain, sql);
        q.execute();
        while (q.fetch())
            values << q.value(0).toString();
    }
    dm.CommitTransactions();
    return values;
}

struct StopCase
{
    const char* why;
    int batchLines;
    bool exhibitorFails;       // else the animal of the failing line
    int failingLine;           // index in the lines; the file's line number is one more
    QStringList storedAnimals; // "Efternavn/Nummer" in the database afterwards
    bool keptPending;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.why; }

class ImportStops : public ::testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override
    {
        DialogSeam::takeShown();
        show.open(); // brings the copied template to the current schema
        show.close();
        // Rows the database itself refuses: an animal in class B (a class, so that the import's own check lets it
        // through), an exhibitor with postcode 9999.
        alterShow(show.showFile(),
                  QStringLiteral("alter table \"Dyr\" add constraint \"KlasseIkkeB\" check (\"Klasse\" <> 'B')"));
        alterShow(show.showFile(), QStringLiteral("alter table \"Udstiller\" add constraint \"PostnrIkke9999\" "
                                                  "check (\"Postnr\" <> '9999')"));
        TdmMain& dm = show.open();
        // The ten seconds of retries pass on a clock that jumps.
        dm.setRetryEnvironment({[this] { return m_now; }, [this](int ms) { m_now += ms; }, [](int) { return 0; }});
    }
    void TearDown() override
    {
        show.dm().cdsDyr.store()->cancelUpdates(); // a row kept for correcting is not to be written on closing
        DialogSeam::takeShown();
    }

    ShowFixture show;
    qint64 m_now = 0;
};

// Three exhibitors with seven animals; the case makes one line's row one the database refuses.
QStringList stopFile(const StopCase& c)
{
    const QString line = QStringLiteral("%1;Fornavn;%2;Vej 1;%3;By;;;;%4;Belgisk Kæmpe;Farvet;%5");
    const struct
    {
        const char* last;
        int number;
    } rows[] = {{"Andersen", 1}, {"Andersen", 2}, {"Andersen", 3}, {"Bøgh", 1}, {"Bøgh", 2}, {"Kjær", 1}, {"Kjær", 2}};
    QStringList lines{kParticipantHeader};
    for (int i = 0; i < 7; ++i) {
        const int k = i + 1;
        const QString last = QString::fromUtf8(rows[i].last);
        // Every line of the failing line's exhibitor carries its postcode: it names the same person.
        const bool failingPerson = c.exhibitorFails && last == QString::fromUtf8(rows[c.failingLine - 1].last);
        lines << line.arg(k)
                     .arg(last)
                     .arg(failingPerson ? QStringLiteral("9999") : QStringLiteral("5000"))
                     .arg(rows[i].number)
                     .arg(!c.exhibitorFails && k == c.failingLine ? QStringLiteral("B") : QStringLiteral("A"));
    }
    return lines;
}

} // namespace

// An import that the database stops at line N keeps the rows of lines 1..N-1 whole, whether they were written in
// an earlier batch or in the failing one; no animal is stored without its exhibitor; the message says how far
// it came.
TEST_P(ImportStops, RowsBeforeTheFailingLineAreStoredWhole)
{
    const StopCase& c = GetParam();
    TdmMain& dm = show.dm();
    DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        importParticipantLines(dm, stopFile(c), nullptr, nullptr, c.batchLines);
        FAIL() << "the refused row went unnoticed";
    } catch (const Error& e) {
        const QString m = e.message();
        const QString fileLine = QString::number(c.failingLine + 1);
        EXPECT_TRUE(m.startsWith(QStringLiteral("Indlæsningen stoppede ved linje ") + fileLine + QLatin1Char(':')))
            << m.toStdString();
        EXPECT_TRUE(
            m.contains(QStringLiteral("Gemt i databasen: ")) &&
            m.contains(QStringLiteral(" og ") + QString::number(c.storedAnimals.size()) + QStringLiteral(" dyr.")))
            << m.toStdString();
        EXPECT_EQ(m.contains(QStringLiteral("Dyret fra linje ") + fileLine + QStringLiteral(" er ikke gemt")),
                  c.keptPending)
            << m.toStdString();
    }
    EXPECT_TRUE(dm.GeneralAfterPostActive);

    EXPECT_EQ(storedColumn(dm, QStringLiteral("select u.\"Efternavn\" || '/' || d.\"Sortering\" from \"Dyr\" d "
                                              "join \"Udstiller\" u on u.\"Uniquekey\" = d.\"UdstillerUQ\" "
                                              "order by 1")),
              c.storedAnimals);
    EXPECT_EQ(storedColumn(dm, QStringLiteral("select count(*) from \"Dyr\" d where not exists (select 1 from "
                                              "\"Udstiller\" u where u.\"Uniquekey\" = d.\"UdstillerUQ\")")),
              QStringList{QStringLiteral("0")})
        << "an animal without its exhibitor";
    // Nothing of the lines after the failing one is left half-made in the datasets.
    EXPECT_FALSE(dm.cdsUdstiller.store()->hasChanges());
    EXPECT_EQ(dm.cdsDyr.store()->changes().size(), c.keptPending ? 1u : 0u);
    EXPECT_EQ(dm.cdsDyr.store()->count(), int(c.storedAnimals.size()) + (c.keptPending ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Batches, ImportStops,
    ::testing::Values(
        StopCase{
            "animal refused, one batch", 500, false, 5, {"Andersen/1", "Andersen/2", "Andersen/3", "Bøgh/1"}, true},
        StopCase{
            "animal refused, batches of two", 2, false, 5, {"Andersen/1", "Andersen/2", "Andersen/3", "Bøgh/1"}, true},
        StopCase{"animal refused first in its batch",
                 4,
                 false,
                 5,
                 {"Andersen/1", "Andersen/2", "Andersen/3", "Bøgh/1"},
                 true},
        StopCase{"exhibitor refused, one batch", 500, true, 4, {"Andersen/1", "Andersen/2", "Andersen/3"}, false},
        StopCase{"exhibitor refused, batches of three", 3, true, 4, {"Andersen/1", "Andersen/2", "Andersen/3"}, false},
        StopCase{"exhibitor refused within a batch",
                 2,
                 true,
                 6,
                 {"Andersen/1", "Andersen/2", "Andersen/3", "Bøgh/1", "Bøgh/2"},
                 false}));

// The member file in its three encodings: with a byte-order mark, UTF-8 without one, and Windows-1252.
class MemberEncodings : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MemberEncodings, StoresTheDanishLetters)
{
    ShowFixture show;
    TdmMain& dm = show.open();
    DialogSeam::takeShown();
    if (!dm.cdsMedlem.isEmpty())
        DialogSeam::pushAnswer(Dialogs::mrYes); // empty the register first
    DialogSeam::pushAnswer(Dialogs::mrYes);
    MemberImportResult result;
    ASSERT_TRUE(importMemberLines(dm, readTextFileLines(fixture(GetParam())), nullptr, &result));
    EXPECT_EQ(result.created, 3);
    show.open();
    const auto lastName = [&](int number) {
        const RecordPtr r = show.dm().cdsMedlem.lookup(QStringLiteral("Avlernr"), number);
        return r ? r->values.value(show.dm().cdsMedlem.fieldIndex("Efternavn")).toString() : QString();
    };
    EXPECT_EQ(lastName(2043), QStringLiteral("Østergaard"));
    EXPECT_EQ(lastName(3310), QStringLiteral("Ærøe"));
    DialogSeam::takeShown();
}

INSTANTIATE_TEST_SUITE_P(Encodings, MemberEncodings,
                         ::testing::Values("medlemmer_utf8.csv", "medlemmer_utf8_uden_bom.csv", "medlemmer.csv"));

} // namespace

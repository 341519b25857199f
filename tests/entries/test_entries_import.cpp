// The participant and member imports on a real show: what is created, what is noted, and what stays stored
// when a refused row ends an import.

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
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

INSTANTIATE_TEST_SUITE_P(Encodings, ImportTest, ::testing::Values("deltagere_utf8.csv", "deltagere_cp1252.csv"));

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

} // namespace

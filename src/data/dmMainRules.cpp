// The data rules: defaults of new records, checks before posting, questions and cascades before deleting.
#include "data/dmMainDb.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Float.h"
#include "common/Integer.h"
#include "common/RecordID.h"
#include "data/AnimalUse.h"
#include "data/ShowClasses.h"
#include "data/dmMainSchema.h"

#include <QRandomGenerator>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Dialogs::MessageDialog;
using Gobelinox::Dialogs::ShowInformationMessage;

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

// Shows the rule's message and ends the post or delete without a further box.
[[noreturn]] void refuse(const QString& message)
{
    ShowInformationMessage(message);
    throw SilentAbort();
}

QString newKey() { return StrUtils::NewRecordID(QStringLiteral("HVX")); }

// Variants keep a prefix of their own, spread by a small random number.
QString newVariantKey()
{
    return StrUtils::NewRecordID(QStringLiteral("VR") + QString::number(QRandomGenerator::global()->bounded(100)));
}

// A question whose default answer is no, for deletions that cannot be taken back.
bool confirmNo(const QString& question)
{
    return Dialogs::ShowDialog(question, Dialogs::dkConfirmation, Dialogs::mrNo) == Dialogs::mrYes;
}

// The show's short date format.
QString shortDate(const QDate& date) { return date.toString(QStringLiteral("dd-MM-yyyy")); }
} // namespace

bool TdmMain::confirm(const QString& question) const
{
    return MessageDialog(question, Dialogs::mtConfirmation) == Dialogs::mrYes;
}

void TdmMain::defineRules()
{
    // New records.
    for (Dataset* ds : {&cdsSkue, &cdsForening, &cdsDommere, &cdsUdstiller, &cdsUdstilSrch, &cdsMedlem})
        ds->onNewRecord = [](Dataset& d) { d.field(QStringLiteral("Uniquekey")).setValue(newKey()); };
    cdsGruppe.onNewRecord = [](Dataset& d) {
        d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
        d.field(QStringLiteral("Uniquekey")).setValue(newKey());
    };
    for (Dataset* ds : {&cdsRacer, &cdsRaceSrch}) {
        ds->onNewRecord = [this](Dataset& d) {
            d.field(QStringLiteral("GruppeUQ")).setValue(cdsGruppe.field(QStringLiteral("Uniquekey")).value());
            d.field(QStringLiteral("Uniquekey")).setValue(newKey());
            d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
        };
    }
    cdsRacePoint.onNewRecord = [this](Dataset& d) {
        d.field(QStringLiteral("RaceUQ")).setValue(cdsRacer.field(QStringLiteral("Uniquekey")).value());
        d.field(QStringLiteral("Uniquekey")).setValue(newKey());
        d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
    };
    cdsVarlist.onNewRecord = [](Dataset& d) {
        d.field(QStringLiteral("Uniquekey")).setValue(newKey());
        d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
    };
    cdsVariant.onNewRecord = [this](Dataset& d) {
        d.field(QStringLiteral("Uniquekey")).setValue(newVariantKey());
        d.field(QStringLiteral("RaceUQ")).setValue(cdsRacer.field(QStringLiteral("Uniquekey")).value());
        d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
    };
    cdsVarSrch.onNewRecord = [this](Dataset& d) {
        d.field(QStringLiteral("Uniquekey")).setValue(newVariantKey());
        d.field(QStringLiteral("RaceUQ")).setValue(cdsRaceSrch.field(QStringLiteral("Uniquekey")).value());
        d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
    };
    cdsDyr.onNewRecord = [this](Dataset& d) { animalNewRecord(d); };
    cdsDyrList.onNewRecord = [this](Dataset& d) { animalNewRecord(d); };
    cdsPokal.beforeInsert = [this](Dataset& d) {
        d.last();
        sortnr = d.isEmpty() ? 0 : d.field(QStringLiteral("Sortering")).asInteger();
    };
    cdsPokal.onNewRecord = [this](Dataset& d) { d.field(QStringLiteral("Sortering")).setValue(sortnr + 10); };
    cdsPokal.fieldDef(cdsPokal.fieldIndex(QStringLiteral("Katalognumre"))).setText =
        [this](Dataset& d, const QString& text) { trophyNumbersSetText(d, text); };

    // Checks before posting.
    cdsDyr.beforeEdit = [this](Dataset& d) { orgRegnr = d.field(QStringLiteral("Regnr")).asString(); };
    // A new animal must not inherit the registration number of the animal edited last.
    cdsDyr.beforeInsert = [this](Dataset&) { orgRegnr.clear(); };
    cdsDyr.beforePost = [this](Dataset& d) { animalCheck(d); };
    cdsUdstiller.beforePost = [](Dataset& d) {
        // A new row begun by mistake need not be given a name to get out of it.
        if (d.field(QStringLiteral("Efternavn")).asString().isEmpty())
            refuse(d.state() == DatasetState::Insert
                       ? QStringLiteral("Du skal udfylde efternavn") + kLineBreak +
                             QStringLiteral("Tryk Esc for at fortryde den nye udstiller.")
                       : QStringLiteral("Du skal udfylde efternavn"));
    };
    // A judge is chosen by name in the points window and printed on the cards: a row without one is no judge.
    cdsDommere.beforePost = [](Dataset& d) {
        if (d.field(QStringLiteral("Navn")).asString().trimmed().isEmpty())
            refuse(QStringLiteral("Du skal udfylde dommerens navn"));
    };
    cdsMedlem.beforePost = [](Dataset& d) {
        if (d.field(QStringLiteral("Avlernr")).asInteger() <= 0)
            refuse(QStringLiteral("Du skal udfylde avlernummer."));
        if (d.field(QStringLiteral("Efternavn")).asString().isEmpty())
            refuse(QStringLiteral("Du skal udfylde efternavn."));
    };
    cdsRacePoint.beforePost = [](Dataset& d) {
        double total = 0;
        for (const QString& category : Schema::kSchemeTotalCategories)
            total += d.field(category).asInteger();
        if (total > 100) {
            MessageDialog(QStringLiteral("Total point er mere end 100!") + kLineBreak + QStringLiteral("Ialt ") +
                              SysUtils::FormatDanishFloat(0, 1, total),
                          Dialogs::mtError);
            throw SilentAbort();
        }
    };

    // Questions and cascades before deleting. Animals of the open show that use what is deleted could no longer
    // be judged or numbered: the question then says how many and defaults to no.
    const auto askDelete = [this](const QString& question, const QString& warning) {
        if (warning.isEmpty() ? !confirm(question) : !confirmNo(question + kLineBreak + warning))
            throw SilentAbort();
    };
    cdsGruppe.beforeDelete = [this, askDelete](Dataset& d) {
        const QString group = d.field(QStringLiteral("Uniquekey")).asString();
        QSet<QString> breeds;
        const int groupOf = cdsRacer.fieldIndex(QStringLiteral("GruppeUQ"));
        const int breedKey = cdsRacer.fieldIndex(QStringLiteral("Uniquekey"));
        for (const RecordPtr& r : cdsRacer.store()->records()) {
            if (!group.isEmpty() && r->values.value(groupOf).toString() == group)
                breeds.insert(r->values.value(breedKey).toString());
        }
        askDelete(QStringLiteral("Ønsker du at slette denne Gruppe m. Racer ?"),
                  animalsInUseWarning(animalsOfBreeds(cdsDyr, breeds), QStringLiteral("en race i gruppen")));
        CommitTransactions();
        deleteBreedsOfGroup();
        CommitTransactions();
    };
    for (Dataset* ds : {&cdsRacer, &cdsRaceSrch}) {
        ds->beforeDelete = [this, askDelete](Dataset& d) {
            const QString breed = d.field(QStringLiteral("Uniquekey")).asString();
            askDelete(QStringLiteral("Ønsker du at slette denne Race ?"),
                      animalsInUseWarning(breed.isEmpty() ? 0 : animalsOfBreeds(cdsDyr, {breed}),
                                          QStringLiteral("denne race")));
            deleteBreedCascade(d);
        };
    }
    for (Dataset* ds : {&cdsUdstiller, &cdsUdstilSrch}) {
        ds->beforeDelete = [this](Dataset& d) {
            if (!skipDeleteQuestions && !confirm(QStringLiteral("Ønsker du at slette denne Udstiller m. dyr ?")))
                throw SilentAbort();
            CommitTransactions();
            deleteAnimalsOfExhibitor(d.field(QStringLiteral("Uniquekey")).value());
            CommitTransactions();
        };
    }
    cdsDyr.beforeDelete = [this](Dataset&) {
        if (!skipDeleteQuestions && !confirm(QStringLiteral("Ønsker du at slette dette dyr ?")))
            throw SilentAbort();
    };
    // A judge's or a trophy's row goes with what was typed into it: not on one click, and no is the default.
    cdsDommere.beforeDelete = [this](Dataset&) {
        if (!skipDeleteQuestions && !confirmNo(QStringLiteral("Ønsker du at slette denne dommer ?")))
            throw SilentAbort();
    };
    cdsPokal.beforeDelete = [this](Dataset&) {
        if (!skipDeleteQuestions && !confirmNo(QStringLiteral("Ønsker du at slette denne pokal ?")))
            throw SilentAbort();
    };
    cdsMedlem.beforeDelete = [this](Dataset&) {
        if (!confirm(QStringLiteral("Ønsker du at slette dette medlem ?")))
            throw SilentAbort();
    };
    // Animals of shows refer to the variant list's entries, and the next opening drops every breed's variant
    // that points to a deleted entry: neither goes on one click. The default answer is no.
    cdsVarlist.beforeDelete = [this](Dataset& d) {
        const QString warning = animalsInUseWarning(
            animalsOfVariant(cdsDyr, d.field(QStringLiteral("Uniquekey")).asString()), QStringLiteral("denne variant"));
        if (!skipDeleteQuestions &&
            !confirmNo(QStringLiteral("Ønsker du at slette denne Variant ?") + kLineBreak +
                       QStringLiteral("Racernes varianter med den slettes også, og dyr med den mister deres variant.") +
                       (warning.isEmpty() ? QString() : kLineBreak + warning)))
            throw SilentAbort();
    };
    // A breed's variant that animals of the show use is not dropped on one click; an unused one still is.
    cdsVariant.beforeDelete = [this](Dataset& d) {
        const QString warning =
            animalsInUseWarning(animalsOfVariant(cdsDyr, d.field(QStringLiteral("VariantUQ")).asString(),
                                                 d.field(QStringLiteral("RaceUQ")).asString()),
                                QStringLiteral("denne variant af racen"));
        if (!skipDeleteQuestions && !warning.isEmpty() &&
            !confirmNo(QStringLiteral("Ønsker du at slette denne variant fra racen ?") + kLineBreak + warning))
            throw SilentAbort();
    };
    cdsRacePoint.beforeDelete = [this](Dataset&) {
        if (!skipDeleteQuestions && !confirmNo(QStringLiteral("Ønsker du at slette dette pointskema ?")))
            throw SilentAbort();
    };
}

void TdmMain::animalNewRecord(Dataset& d)
{
    d.field(QStringLiteral("Uniquekey")).setValue(newKey());
    d.field(QStringLiteral("UdstillerUQ")).setValue(cdsUdstiller.field(QStringLiteral("Uniquekey")).value());
    // For the exhibitor's own list the count is that exhibitor's animals; for the whole list all animals.
    d.field(QStringLiteral("Sortering")).setValue(d.recordCount() + 1);
    d.field(QStringLiteral("Ankommet")).setBoolean(true);
    for (const char* flag : {"Ungdyr", "Opkoebt", "Registreres", "IkkeMoedt"})
        d.field(QString::fromLatin1(flag)).setBoolean(false);
    if (cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).asBoolean())
        d.field(QStringLiteral("Bem")).setValue(QStringLiteral("UA"));
}

void TdmMain::animalCheck(Dataset& d)
{
    dyrStep = 1;
    // A class stored with a blank looks like the class and is none to the prizes: it is stored trimmed.
    Field klasseField = d.field(QStringLiteral("Klasse"));
    const QString klasse = klasseField.asString().trimmed();
    if (klasse != klasseField.asString())
        klasseField.setValue(klasse.isEmpty() ? QVariant() : QVariant(klasse));
    if (d.field(QStringLiteral("RaceVariant")).asString().isEmpty() ||
        d.field(QStringLiteral("Variant")).asString().isEmpty())
        refuse(QStringLiteral("Du skal vælge en race og en variant"));
    dyrStep = 2;
    if (klasse.isEmpty())
        refuse(QStringLiteral("Du skal vælge en klasse"));
    if (const QString problem = classTextProblem(klasse, openClassLetters(cdsSkue)); !problem.isEmpty())
        refuse(problem);
    dyrStep = 3;
    if (klasse == QLatin1String("K") && d.field(QStringLiteral("Andreklasser")).asString().isEmpty())
        refuse(QStringLiteral("Du skal vælge en anden-klasse"));

    dyrStep = 4;
    const RecordPtr breed = cdsRaceSrch2.lookup(QStringLiteral("Uniquekey"), d.field(QStringLiteral("RaceUQ")).value());
    if (breed) {
        dyrStep = 5;
        const RecordPtr group =
            cdsGruppe.lookup(QStringLiteral("Uniquekey"), breed->values.value(cdsRacer.fieldIndex("GruppeUQ")));
        if (group) {
            dyrStep = 6;
            const bool classQGroup = flagIsTrue(group->values.value(cdsGruppe.fieldIndex("KlasseQ")));
            dyrStep = 7;
            if (classQGroup && klasse != QLatin1String("Q"))
                refuse(QStringLiteral("Du skal vælge en RACE der benyttes i klasse Q."));
            dyrStep = 8;
            if (!classQGroup && klasse == QLatin1String("Q"))
                refuse(QStringLiteral("Du skal vælge en RACE der IKKE benyttes i klasse Q."));
        }
    }

    dyrStep = 9;
    const QString mark = d.field(QStringLiteral("Venstreoere")).asString();
    if (!mark.isEmpty()) {
        dyrStep = 10;
        // In catalogue order, from the first animal with the same mark through the unbroken run of them.
        Dataset& all = cdsDyrListSrch2;
        const int markField = all.fieldIndex(QStringLiteral("Venstreoere"));
        const int ownerField = all.fieldIndex(QStringLiteral("UdstillerUQ"));
        const int keyField = all.fieldIndex(QStringLiteral("Uniquekey"));
        const int classField = all.fieldIndex(QStringLiteral("Klasse"));
        const QString owner = d.field(QStringLiteral("UdstillerUQ")).asString();
        const QString key = d.field(QStringLiteral("Uniquekey")).asString();
        int row = 0;
        while (row < all.recordCount() && all.value(row, markField).toString().compare(mark, Qt::CaseInsensitive) != 0)
            ++row;
        for (; row < all.recordCount() && all.value(row, markField).toString().compare(mark, Qt::CaseInsensitive) == 0;
             ++row) {
            dyrStep = 11;
            if (all.value(row, ownerField).toString() == owner && all.value(row, keyField).toString() != key &&
                all.value(row, classField).toString() == klasse)
                refuse(QStringLiteral("Et dyr mærket med \"") + mark +
                       QStringLiteral("\" i venstre øre findes allerede!"));
        }
    }

    dyrStep = 12;
    if (klasse != QLatin1String("K") && klasse != QLatin1String("Q")) {
        dyrStep = 13;
        const QDate born = d.field(QStringLiteral("Foeddato")).asDate();
        const QDate zero(1899, 12, 30);
        if (born.isValid() && born != zero) {
            dyrStep = 14;
            QDate showStart = cdsSkue.field(QStringLiteral("FraDato")).asDate();
            if (!showStart.isValid())
                showStart = zero;
            if (born.addMonths(1) >= showStart) {
                refuse(QStringLiteral("Fødsels-dato ") + shortDate(born) +
                       QStringLiteral(" er ikke mindst 1 måned før skues-dato ") + shortDate(showStart));
            }
        }
    }

    dyrStep = 15;
    const auto addMarker = [&d](const QString& marker) {
        const QString remark = d.field(QStringLiteral("Bem")).asString();
        if (!remark.toUpper().contains(marker))
            d.field(QStringLiteral("Bem")).setValue((marker + QLatin1Char(' ') + remark).trimmed());
    };
    if (cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).asBoolean())
        addMarker(QStringLiteral("UA"));
    dyrStep = 16;
    if (d.field(QStringLiteral("Opkoebt")).asBoolean())
        addMarker(QStringLiteral("OD"));

    dyrStep = 17;
    // Only an animal that already had an online number is offered a new one.
    if (d.state() == DatasetState::Edit && orgRegnr.count(QLatin1Char('-')) >= 2) {
        const qsizetype second = orgRegnr.indexOf(QLatin1Char('-'), orgRegnr.indexOf(QLatin1Char('-')) + 1);
        const QString proposed = orgRegnr.left(second + 1) + d.field(QStringLiteral("Venstreoere")).asString();
        if (proposed != orgRegnr && confirm(QStringLiteral("Skift on-line regnr. fra \"") + orgRegnr +
                                            QStringLiteral("\" til \"") + proposed + QStringLiteral("\"?")))
            d.field(QStringLiteral("Regnr")).setValue(proposed);
    }
    dyrStep = 18;
}

void TdmMain::trophyNumbersSetText(Dataset& trophies, const QString& text)
{
    Field numbers = trophies.field(QStringLiteral("Katalognumre"));
    if (text.isEmpty()) {
        numbers.clear();
        return;
    }
    // Stored first: a text the column cannot hold is refused before anything else has changed.
    numbers.setValue(text);

    // The search copies are ordered by their keys, so each number costs a binary search, not a walk of the show.
    Dataset& animals = cdsDyrListSrch2;   // by Katalognr first
    Dataset& points = cdsPointSrch;       // by Katalognr
    Dataset& exhibitors = cdsUdstilSrch2; // by Uniquekey
    // Catalogue numbers start at 1: a blank or unreadable piece reads as 0 and names no animal, even one that
    // was stored with 0 by an import.
    const auto findAnimal = [&animals](qint32 number) { return number > 0 && animals.findKey({number}); };
    const QStringList pieces = text.split(QLatin1Char(','));
    if (!findAnimal(SysUtils::ParseIntLenient(pieces.first())))
        return;

    const auto blank = [&trophies](const char* name) {
        return trophies.field(QString::fromLatin1(name)).asString().isEmpty();
    };
    // A breed and variant are taken together or not at all, so a chosen pair is never split.
    if (blank("RaceUQ") && blank("VariantUQ")) {
        trophies.field(QStringLiteral("RaceUQ")).setValue(animals.field(QStringLiteral("RaceUQ")).value());
        trophies.field(QStringLiteral("VariantUQ")).setValue(animals.field(QStringLiteral("Variant")).value());
    }

    int males = 0;
    int females = 0;
    double total = 0;
    QVariant lastExhibitor;
    for (qsizetype next = 1;; ++next) {
        // The sex text is "males,females" with one digit each.
        const QString sex = animals.field(QStringLiteral("Koen")).asString();
        males += SysUtils::ParseIntLenient(sex.mid(0, 1));
        females += SysUtils::ParseIntLenient(sex.mid(2, 1));
        if (points.findKey({animals.field(QStringLiteral("Katalognr")).value()}))
            total += points.field(QStringLiteral("Samlet")).asFloat();
        lastExhibitor = animals.field(QStringLiteral("UdstillerUQ")).value();
        // Two commas in a row, or a number no animal has, end the list as much as its end does.
        if (next >= pieces.size() || pieces.at(next).isEmpty() ||
            !findAnimal(SysUtils::ParseIntLenient(pieces.at(next))))
            break;
    }

    // What the user typed into the other columns stays; a Point of 0 is taken for one never filled in.
    if (blank("Koen"))
        trophies.field(QStringLiteral("Koen"))
            .setValue(QString::number(males) + QLatin1Char(',') + QString::number(females));
    Field point = trophies.field(QStringLiteral("Point"));
    if (point.isNull() || point.asFloat() == 0)
        point.setValue(total);
    if (blank("Vinder") && lastExhibitor.isValid() && exhibitors.findKey({lastExhibitor})) {
        Field winner = trophies.field(QStringLiteral("Vinder"));
        const QString name = exhibitors.field(QStringLiteral("Fornavn")).asString() + QLatin1Char(' ') +
                             exhibitors.field(QStringLiteral("Efternavn")).asString() + QStringLiteral(", ") +
                             exhibitors.field(QStringLiteral("By")).asString();
        winner.setValue(name.left(winner.def().size));
    }
}

void TdmMain::deleteAnimalsOfExhibitor(const QVariant& exhibitorKey)
{
    // The exhibitor's animals are the detail rows of cdsUdstiller; bring it to the exhibitor being deleted
    // (the deletion may come through a clone).
    if (!cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {exhibitorKey}))
        return;
    while (!cdsDyr.isEmpty()) {
        cdsDyr.first();
        cdsDyr.deleteRecord(); // asks for each animal; a "no" ends the cascade, earlier deletions stay
    }
}

void TdmMain::deleteBreedsOfGroup()
{
    while (!cdsRacer.isEmpty()) {
        cdsRacer.first();
        cdsRacer.deleteRecord();
    }
}

void TdmMain::deleteBreedCascade(Dataset& breeds)
{
    const QVariant breedKey = breeds.field(QStringLiteral("Uniquekey")).value();
    // Keys come from the herd book too and may hold any character; they are compared as values, never spliced
    // into a filter text. A breed without a key owns nothing, not every row that has no breed.
    const bool keyed = breedKey.isValid() && !breedKey.isNull();
    const QString key = breedKey.toString();
    const auto ofTheBreed = [keyed, key](Dataset& rows) {
        const int field = rows.fieldIndex(QStringLiteral("RaceUQ"));
        rows.setFilter([keyed, key, field](const Dataset& ds, const Record& r) {
            const QVariant value = ds.valueOf(r, field);
            return keyed && value.isValid() && !value.isNull() && value.toString() == key;
        });
    };
    CommitTransactions();
    // Variants and schemes of the breed, found through clones whose master is not the breed grid.
    Dataset variants(QStringLiteral("cdsVariantCascade"));
    variants.cloneCursor(&cdsVariant);
    variants.open();
    ofTheBreed(variants);
    while (!variants.isEmpty()) {
        variants.first();
        variants.deleteRecord();
    }
    ApplyUpdates(cdsVariant);
    CommitTransactions();
    Dataset schemes(QStringLiteral("cdsRacePointCascade"));
    schemes.cloneCursor(&cdsRacePoint);
    schemes.open();
    ofTheBreed(schemes);
    while (!schemes.isEmpty()) {
        schemes.first();
        schemes.deleteRecord();
    }
    ApplyUpdates(cdsRacePoint);
    CommitTransactions();
}

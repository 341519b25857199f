/*
 * Opens, fills, writes back and closes the datasets of three databases: main, standard and
 * members. The constructor gives each source dataset its fields and a Provider tied to one
 * transaction; OpenDatabase then connects, reads the sources and binds clones to them, which share
 * a source's rows and change log but keep their own cursor and order. CloseDatabase and
 * WriteAndReread both start with writeEverything, whose exception stops them before anything is
 * closed or read again. The destructor instead discards what is left. Prepared statements are let
 * go before their connection, and a clone is set up only after its source.
 */
#include "data/dmMainDb.h"

#include "common/DefaultsText.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/IniFile.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainSchema.h"
#include "data/fb/FbStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QThread>
#include <set>

using namespace Gobelinox;
using namespace Gobelinox::Data;

TdmMain* dmMain = nullptr;

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

// Every dataset of the module, sources and clones.
constexpr Dataset TdmMain::*kAllDatasets[] = {
    &TdmMain::cdsSkue,         &TdmMain::cdsForening,     &TdmMain::cdsDommere,       &TdmMain::cdsUdstiller,
    &TdmMain::cdsDyr,          &TdmMain::cdsPoint,        &TdmMain::cdsPraemie,       &TdmMain::cdsPokal,
    &TdmMain::cdsDyrList,      &TdmMain::cdsDyrListSrch2, &TdmMain::cdsUdstilSrch,    &TdmMain::cdsUdstilSrch2,
    &TdmMain::cdsUdstilSrch3,  &TdmMain::cdsPointSrch,    &TdmMain::cdsGruppe,        &TdmMain::cdsRacer,
    &TdmMain::cdsRacePoint,    &TdmMain::cdsVariant,      &TdmMain::cdsVarlist,       &TdmMain::cdsRaceSrch,
    &TdmMain::cdsRaceSrch2,    &TdmMain::cdsRaceSrch3,    &TdmMain::cdsRacePointSrch, &TdmMain::cdsVarSrch,
    &TdmMain::cdsVarListSrch2, &TdmMain::cdsVarListSrch3, &TdmMain::cdsMedlem};

QStringList list(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}
} // namespace

TdmMain::TdmMain(QObject* parent) : QObject(parent)
{
    // The clock starts at the first call and is shared by all instances, so only the difference
    // between two readings means anything. setRetryEnvironment replaces this function together
    // with the two below.
    m_retry.nowMs = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    m_retry.sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    m_retry.random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };

    defineDatasets();
    defineRules();
    defineSaving();

    Settings = new IniFile(uGlobal::Folders().DefaultsFile);
    Settings->flush();
}

TdmMain::~TdmMain()
{
    // Nothing is written here, where a failure could only be logged: the owner closes the show with
    // CloseDatabase, which can report and keep the show open. Whatever is still unwritten now was given up.
    QStringList left;
    // Clones are skipped because holdsUnwrittenWork already looks at every dataset on the same
    // rows; each source is thus named once, even when the open edit is in a clone.
    for (const auto member : kAllDatasets) {
        const Dataset& ds = this->*member;
        if (!ds.isClone() && holdsUnwrittenWork(ds))
            left << ds.objectName();
    }
    if (!left.isEmpty())
        qWarning("The data module was freed with unwritten changes in %s", qPrintable(left.join(QStringLiteral(", "))));
    discardAndClose();
    // An exception leaving a destructor would end the program, so a failed flush is only logged.
    try {
        Settings->flush();
    } catch (const std::exception& e) {
        qWarning("Writing the defaults file failed: %s", e.what());
    }
    delete Settings;
    // The global is cleared only when it refers to this instance; another module set there in the
    // meantime stays.
    if (dmMain == this)
        dmMain = nullptr;
}

void TdmMain::setRetryEnvironment(RetryEnvironment environment) { m_retry = std::move(environment); }

// ------------------------------------------------------------------------------------------------- datasets

void TdmMain::defineDatasets()
{
    // Gives a dataset its fields and registers its provider under the dataset's address. Clones
    // get no provider here; providerFor finds the one of their source.
    const auto source = [this](Dataset& ds, const QVector<FieldDef>& fields, Fb::Transaction& tr, const QString& table,
                               const QString& key = QStringLiteral("Uniquekey")) {
        ds.setFields(fields);
        TableSource source;
        source.table = table;
        source.keyFields = QStringList{key};
        m_providers[&ds] = std::make_unique<Provider>(tr, std::move(source));
    };
    // The transaction named in each line is the one the dataset is read and written in, and
    // releaseStatements later selects providers by it. Most tables are found by Uniquekey; Point
    // and Pokal name another key column.
    source(cdsSkue, Schema::skue(), store.taMain, QStringLiteral("Skue"));
    source(cdsForening, Schema::forening(), store.taMain, QStringLiteral("Forening"));
    source(cdsDommere, Schema::dommere(), store.taMain, QStringLiteral("Dommere"));
    source(cdsUdstiller, Schema::udstiller(), store.taMain, QStringLiteral("Udstiller"));
    source(cdsDyr, Schema::dyr(), store.taMain, QStringLiteral("Dyr"));
    source(cdsPoint, Schema::point(), store.taMain, QStringLiteral("Point"), QStringLiteral("Katalognr"));
    source(cdsPraemie, Schema::praemie(), store.taMain, QStringLiteral("Praemie"));
    source(cdsPokal, Schema::pokal(), store.taMain, QStringLiteral("Pokal"), QStringLiteral("Sortering"));
    source(cdsGruppe, Schema::gruppe(), store.taStandard, QStringLiteral("Gruppe"));
    source(cdsRacer, Schema::racer(), store.taStandard, QStringLiteral("Racer"));
    source(cdsRacePoint, Schema::racePoint(), store.taStandard, QStringLiteral("RacePoint"));
    source(cdsVarlist, Schema::varlist(), store.taStandard, QStringLiteral("Varlist"));
    source(cdsMedlem, Schema::medlem(), store.taMedlem, QStringLiteral("Medlem"));
    // The variants carry their list entry's name, read by a join and never written.
    TableSource variants;
    variants.table = QStringLiteral("Variant");
    variants.selectSql = QStringLiteral("select v.*, l.\"Variant\" from \"Variant\" v "
                                        "left outer join \"Varlist\" l on l.\"Uniquekey\" = v.\"VariantUQ\"");
    variants.keyFields = QStringList{QStringLiteral("Uniquekey")};
    // The explicit list keeps the joined name out of the writes, as Varlist owns that column. With
    // updateAllWriteFields an update sends all five columns, even when one alone has changed.
    variants.writeFields = list({"RaceUQ", "Sortering", "Uniquekey", "VariantUQ", "OnlineUQ"});
    variants.updateAllWriteFields = true;
    // Re-reads the table's own columns without the join, so the list entry's name is not part of
    // the result.
    variants.refetchSql = QStringLiteral("select \"Uniquekey\", \"RaceUQ\", \"Sortering\", \"VariantUQ\", "
                                         "\"OnlineUQ\" from \"Variant\" where \"Uniquekey\" = ?");
    cdsVariant.setFields(Schema::variant());
    m_providers[&cdsVariant] = std::make_unique<Provider>(store.taStandard, variants);

    // Derived fields. Look-ups go through the store's index, so no shown cursor ever moves for them.
    FieldDef rv = defineField(QStringLiteral("RaceVariant"), FieldType::String, 60);
    rv.label = QStringLiteral("Race/Variant");
    // The clones are reached through this at the moment of computing; they get their rows in
    // OpenDatabase, after this definition is made.
    rv.compute = [this](const QVector<QVariant>& v) { return raceVariantText(v, cdsRaceSrch2, cdsVarListSrch2); };
    cdsDyr.addDerivedField(rv);
    FieldDef t = defineField(QStringLiteral("TFH"), FieldType::String, 1);
    t.compute = [this](const QVector<QVariant>& v) -> QVariant {
        // A column that is not found has index -1, for which value() gives a null, so a missing
        // column is treated like an empty one.
        const QVariant raceKey = v.value(cdsDyr.fieldIndex("RaceUQ"));
        const QVariant variantKey = v.value(cdsDyr.fieldIndex("Variant"));
        // The field stays null unless the animal has a breed that exists and a variant; the breed
        // is looked up just to see that it is there.
        if (!raceKey.isValid() || !cdsRaceSrch2.lookup(QStringLiteral("Uniquekey"), raceKey) || !variantKey.isValid())
            return QVariant();
        const RecordPtr entry = cdsVarListSrch2.lookup(QStringLiteral("Uniquekey"), variantKey);
        if (!entry)
            return QVariant();
        // Tegnet is tested first, so an entry with both flags set gives T. With only Farvet set
        // the result is F, with neither H. The positions come from cdsVarlist but fit the record,
        // because the clone shares its rows.
        if (flagIsTrue(entry->values.value(cdsVarlist.fieldIndex("Tegnet"))))
            return QStringLiteral("T");
        return flagIsTrue(entry->values.value(cdsVarlist.fieldIndex("Farvet"))) ? QStringLiteral("F")
                                                                                : QStringLiteral("H");
    };
    cdsDyr.addDerivedField(t);

    FieldDef name = defineField(QStringLiteral("Udstiller"), FieldType::String, 40);
    // Works on the row's own values without a look-up. When both names are empty the result is a
    // bare comma and space.
    name.compute = [this](const QVector<QVariant>& v) -> QVariant {
        return v.value(cdsUdstiller.fieldIndex("Efternavn")).toString() + QStringLiteral(", ") +
               v.value(cdsUdstiller.fieldIndex("Fornavn")).toString();
    };
    cdsUdstiller.addDerivedField(name);
}

void TdmMain::setUpClone(Dataset& clone, Dataset& source, const QStringList& order)
{
    // The source has to be loaded already, since the clone takes over its rows rather than reading
    // any.
    clone.cloneCursor(&source);
    // From here on sourceOf and providerFor can lead from the clone to the provider that writes
    // its changes.
    m_cloneSources[&clone] = &source;
    clone.open();
    clone.setOrder(order);
}

Dataset& TdmMain::sourceOf(Dataset& dataset)
{
    const auto it = m_cloneSources.find(&dataset);
    // A dataset without an entry is its own source. That holds for a clone too until setUpClone
    // has recorded it.
    return it == m_cloneSources.end() ? dataset : *it->second;
}

// Returns null for a dataset that is neither a registered source nor a clone recorded by
// setUpClone.
Provider* TdmMain::providerFor(Dataset& dataset)
{
    const auto it = m_providers.find(&sourceOf(dataset));
    return it == m_providers.end() ? nullptr : it->second.get();
}

// The provider is used without a test, so callers must pass a dataset that has one.
Fb::Transaction& TdmMain::transactionOf(Dataset& dataset) { return providerFor(dataset)->transaction(); }

// Gives the breed alone or "breed, variety", and null when the breed is missing or unknown; a
// variety without a breed is not shown. The caller chooses the two look-up datasets, which lets
// cdsDyr and cdsDyrList each use their own clones.
QVariant TdmMain::raceVariantText(const QVector<QVariant>& animal, const Dataset& breeds,
                                  const Dataset& varieties) const
{
    const QVariant raceKey = animal.value(cdsDyr.fieldIndex("RaceUQ"));
    const RecordPtr breed = raceKey.isValid() ? breeds.lookup(QStringLiteral("Uniquekey"), raceKey) : nullptr;
    if (!breed)
        return QVariant();
    QString text = breed->values.value(cdsRacer.fieldIndex("Race")).toString();
    const QVariant variantKey = animal.value(cdsDyr.fieldIndex("Variant"));
    const RecordPtr entry = variantKey.isValid() ? varieties.lookup(QStringLiteral("Uniquekey"), variantKey) : nullptr;
    if (entry)
        text += QStringLiteral(", ") + entry->values.value(cdsVarlist.fieldIndex("Variant")).toString();
    return text;
}

QString TdmMain::exhibitorName(const QVariant& exhibitorKey) const
{
    const RecordPtr r = cdsUdstilSrch3.lookup(QStringLiteral("Uniquekey"), exhibitorKey);
    // A null or unknown key gives an empty text here, not the lone comma that joining two empty
    // names would give.
    if (!r || !exhibitorKey.isValid())
        return QString();
    return r->values.value(cdsUdstiller.fieldIndex("Efternavn")).toString() + QStringLiteral(", ") +
           r->values.value(cdsUdstiller.fieldIndex("Fornavn")).toString();
}

// Reads the whole table anew and replaces the rows and the change log with it, so unwritten
// changes have to be written or given up beforehand. It is meant for sources; clones are bound by
// setUpClone.
void TdmMain::openSource(Dataset& dataset)
{
    dataset.close();
    Provider* provider = providerFor(dataset);
    dataset.loadRecords(provider->read(*dataset.store()));
    dataset.open();
}

// ---------------------------------------------------------------------------------------- open and close

void TdmMain::releaseStatements(const Fb::Transaction* of)
{
    // A null argument stands for every provider. Otherwise the transaction is compared by address,
    // so only the statements of that one database are let go.
    for (auto& [dataset, provider] : m_providers) {
        if (of == nullptr || &provider->transaction() == of)
            provider->releaseStatements();
    }
}

void TdmMain::OpenDatabase()
{
    // Opening reconnects the databases; nothing prepared on the old attachments may outlive them.
    releaseStatements(nullptr);
    // Connect and bring each database to the current version.
    store.connectAndUpgrade();

    // The member register, with an index by breeder number.
    openSource(cdsMedlem);
    cdsMedlem.addIndex(QStringLiteral("Avlernr"), list({"Avlernr"}));
    cdsMedlem.setOrder(list({"Efternavn", "Fornavn", "Postnr", "Adresse"}));

    // Variants whose list entry is gone would show no name anywhere.
    Fb::Statement::exec(store.taStandard,
                        QStringLiteral("delete from \"Variant\" v where not exists (select 1 from \"Varlist\" l "
                                       "where l.\"Uniquekey\" = v.\"VariantUQ\")"));
    // The deletion has to come before cdsVariant is read below, or the orphaned rows would be
    // loaded. A variant with a null VariantUQ goes as well, since null equals no key. The commit
    // makes the deletion last even if a later step fails.
    store.taStandard.commit();
    CommitTransactions();

    // The datasets, each clone set up right after its source.
    openSource(cdsGruppe);
    cdsGruppe.setOrder(list({"Sortering", "Gruppe"}));
    openSource(cdsRacer);
    cdsRacer.setOrder(list({"GruppeUQ", "Sortering", "Race"}));
    // Ties the breeds to the current group: a row belongs to it when its GruppeUQ equals the
    // group's Uniquekey.
    cdsRacer.setMaster(&cdsGruppe, list({"Uniquekey"}), list({"GruppeUQ"}));
    // The three clones get the order of cdsRacer but are given no master here. cdsRaceSrch in turn
    // is the master of cdsRacePointSrch and cdsVarSrch, so it has to be set up before them.
    setUpClone(cdsRaceSrch, cdsRacer, list({"GruppeUQ", "Sortering", "Race"}));
    setUpClone(cdsRaceSrch2, cdsRacer, list({"GruppeUQ", "Sortering", "Race"}));
    setUpClone(cdsRaceSrch3, cdsRacer, list({"GruppeUQ", "Sortering", "Race"}));
    openSource(cdsRacePoint);
    cdsRacePoint.setOrder(list({"RaceUQ", "Sortering", "Bem"}));
    cdsRacePoint.setMaster(&cdsRacer, list({"Uniquekey"}), list({"RaceUQ"}));
    setUpClone(cdsRacePointSrch, cdsRacePoint, list({"RaceUQ", "Sortering", "Bem"}));
    cdsRacePointSrch.setMaster(&cdsRaceSrch, list({"Uniquekey"}), list({"RaceUQ"}));
    openSource(cdsVarlist);
    cdsVarlist.setOrder(list({"Sortering", "Variant"}));
    // The derived fields reach these two by key through lookup, so no order is given.
    setUpClone(cdsVarListSrch2, cdsVarlist, {});
    setUpClone(cdsVarListSrch3, cdsVarlist, {});
    openSource(cdsVariant);
    cdsVariant.setOrder(list({"RaceUQ", "Sortering", "VariantUQ"}));
    cdsVariant.setMaster(&cdsRacer, list({"Uniquekey"}), list({"RaceUQ"}));
    setUpClone(cdsVarSrch, cdsVariant, list({"RaceUQ", "Sortering", "VariantUQ"}));
    cdsVarSrch.setMaster(&cdsRaceSrch, list({"Uniquekey"}), list({"RaceUQ"}));
    openSource(cdsPoint);
    cdsPoint.setOrder(list({"Katalognr"}));
    setUpClone(cdsPointSrch, cdsPoint, list({"Katalognr"}));
    openSource(cdsPraemie);
    openSource(cdsForening);
    openSource(cdsDommere);
    openSource(cdsSkue);
    openSource(cdsUdstiller);
    cdsUdstiller.setOrder(list({"Efternavn", "Fornavn", "Postnr", "Adresse"}));
    setUpClone(cdsUdstilSrch, cdsUdstiller, list({"Efternavn", "Fornavn", "Postnr", "Adresse"}));
    setUpClone(cdsUdstilSrch2, cdsUdstiller, list({"Uniquekey"}));
    setUpClone(cdsUdstilSrch3, cdsUdstiller, list({"Efternavn", "Fornavn", "Postnr", "Adresse"}));
    openSource(cdsDyr);
    // The master first, so that only the current exhibitor's animals are sorted, not the whole show.
    cdsDyr.setMaster(&cdsUdstiller, list({"Uniquekey"}), list({"UdstillerUQ"}));
    cdsDyr.setOrder(list({"UdstillerUQ", "Sortering"}));
    cdsDyr.first();
    setUpClone(cdsDyrList, cdsDyr, list({"Katalognr", "UdstillerUQ", "Sortering"}));
    setUpClone(cdsDyrListSrch2, cdsDyr, list({"Katalognr", "UdstillerUQ", "Sortering"}));
    openSource(cdsPokal);
    cdsPokal.setOrder(list({"Sortering"}));

    // The animal list carries its own derived fields, computed through its own look-up clones.
    FieldDef listRaceVariant = cdsDyr.fieldDef(cdsDyr.fieldIndex(QStringLiteral("RaceVariant")));
    listRaceVariant.compute = [this](const QVector<QVariant>& v) {
        return raceVariantText(v, cdsRaceSrch3, cdsVarListSrch3);
    };
    cdsDyrList.addDerivedField(listRaceVariant);
    FieldDef owner = defineField(QStringLiteral("Udstiller"), FieldType::String, 40);
    // The animal row holds only the exhibitor's key; exhibitorName turns it into the name through
    // cdsUdstilSrch3.
    owner.compute = [this](const QVector<QVariant>& v) -> QVariant {
        return exhibitorName(v.value(cdsDyr.fieldIndex("UdstillerUQ")));
    };
    cdsDyrList.addDerivedField(owner);

    // Key columns stay out of the grids.
    for (Dataset* ds : {&cdsGruppe, &cdsVarlist, &cdsUdstiller, &cdsUdstilSrch, &cdsMedlem})
        ds->setFieldVisible(QStringLiteral("Uniquekey"), false);
    for (Dataset* ds : {&cdsRacer, &cdsRaceSrch}) {
        ds->setFieldVisible(QStringLiteral("Uniquekey"), false);
        ds->setFieldVisible(QStringLiteral("GruppeUQ"), false);
    }
    for (Dataset* ds : {&cdsVariant, &cdsVarSrch, &cdsRacePoint}) {
        ds->setFieldVisible(QStringLiteral("Uniquekey"), false);
        ds->setFieldVisible(QStringLiteral("RaceUQ"), false);
    }
    // The derived RaceVariant already shows the text that these two keys lead to.
    for (Dataset* ds : {&cdsDyr, &cdsDyrList}) {
        ds->setFieldVisible(QStringLiteral("RaceUQ"), false);
        ds->setFieldVisible(QStringLiteral("Variant"), false);
    }

    // An empty show gets its club and show records.
    CommitTransactions();
    // Comes after every read, because an empty dataset is what tells that the default record is
    // missing.
    insertDefaultRecords();
    CommitTransactions();
    // Set last, so an exception in any step above leaves the flag as it was.
    m_open = true;
}

void TdmMain::insertDefaultRecords()
{
    using namespace Gobelinox::Defaults;
    // Each of the two tables is tested by itself: one that already has a row keeps it, and the
    // defaults file is not consulted for it.
    if (cdsForening.isEmpty()) {
        EditScope row(cdsForening, EditScope::Append);
        const QString section = QStringLiteral("Forening");
        const auto read = [&](const char* key, const QString& dflt) {
            return Settings->readString(section, QString::fromLatin1(key), dflt);
        };
        for (const char* key : {"Forening", "Adresse", "Postnr", "By", "Telefon", "eMail", "Hjemmeside"}) {
            // Only the club's name and web address have a default of their own; for the other keys
            // a missing setting gives an empty text.
            const QString dflt = QLatin1String(key) == QLatin1String("Forening") ? QStringLiteral("Havreholm")
                                 : QLatin1String(key) == QLatin1String("Hjemmeside")
                                     ? uGlobal::Settings().AssociationWebAddress
                                     : QString();
            const QString value = read(key, dflt);
            // An empty text is stored as null, so a field without a setting counts as not filled
            // in.
            cdsForening.field(QString::fromLatin1(key)).setValue(value.isEmpty() ? QVariant() : QVariant(value));
        }
        // The logo: the file as given when it is there, else the association's own beside the program.
        QString logo = read("Logo", QStringLiteral("hv-logo.jpg"));
        // A relative name is resolved against the current directory; an absolute one is taken as
        // it is.
        const QFileInfo given(QDir::current(), logo);
        const QFileInfo fallback(uGlobal::Folders().ProgramFolder + QStringLiteral("hv-logo.jpg"));
        // An empty name would resolve to the directory itself, which exists, so emptiness is
        // tested first. When neither file is found, the name is stored as it was read.
        if (!logo.isEmpty() && given.exists())
            logo = given.absoluteFilePath();
        else if (fallback.exists())
            logo = fallback.absoluteFilePath();
        cdsForening.field(QStringLiteral("Logo")).setValue(logo);
        row.post();
    }
    if (cdsSkue.isEmpty()) {
        EditScope row(cdsSkue, EditScope::Append);
        const QString section = QStringLiteral("Skue");
        cdsSkue.field(QStringLiteral("Skue")).setValue(QStringLiteral("Ny"));
        // The letter builds both the setting's key and the field's name: for A these are KlasseA,
        // PrioA, MinA and MinAUA.
        for (const QString& k : Schema::kFeeClassLetters) {
            cdsSkue.field(QStringLiteral("Klasse") + k)
                .setBoolean(Settings->readBool(section, QStringLiteral("Klasse") + k, false));
            const QString prio = Settings->readString(section, QStringLiteral("Prio") + k, QString());
            // An empty setting gives null, whereas a text that is not a number becomes 0 through
            // toInt.
            cdsSkue.field(QStringLiteral("Prio") + k).setValue(prio.isEmpty() ? QVariant() : QVariant(prio.toInt()));
            for (const QString& minKey :
                 {QStringLiteral("Min") + k, QStringLiteral("Min") + k + QStringLiteral("UA")}) {
                // A text that yields no number leaves the minimum null rather than 0.
                const auto value = textToNumber(Settings->readString(section, minKey, QString()));
                cdsSkue.field(minKey).setValue(value ? QVariant(*value) : QVariant());
            }
            const QString feeKey = QStringLiteral("Stadepenge") + k;
            // Class A is the exception: its setting is StadepengeA, but its field is plain
            // Stadepenge. For the other letters both names are the same.
            const QString feeField = k == QLatin1String("A") ? QStringLiteral("Stadepenge") : feeKey;
            const auto fee = textToNumber(Settings->readString(section, feeKey, QString()));
            // The fee is stored in hundredths as a whole number: 19.99 becomes 1999. Rounding is
            // needed because the product can land just below the whole number, and cutting it off
            // would give 1998.
            cdsSkue.field(feeField).setValue(fee ? QVariant(qlonglong(std::llround(*fee * 100.0))) : QVariant());
        }
        cdsSkue.field(QStringLiteral("Sortering"))
            .setValue(
                Settings->readString(QStringLiteral("Katalog"), QStringLiteral("Sortering"), QStringLiteral("A-Z")));
        // A setting is a single line, hence the <crlf> marker in the default of Forside2; both
        // texts go through decodeLineBreaks before they are stored.
        cdsSkue.field(QStringLiteral("Forside1"))
            .setValue(decodeLineBreaks(Settings->readString(QStringLiteral("Katalog"), QStringLiteral("Forside1"),
                                                            QStringLiteral("Katalogoplysninger"))));
        cdsSkue.field(QStringLiteral("Forside2"))
            .setValue(decodeLineBreaks(Settings->readString(
                QStringLiteral("Katalog"), QStringLiteral("Forside2"),
                QStringLiteral("1,0 betyder, at kaninen er en han<crlf>0,1 betyder, at kaninen er en hun"))));
        row.post();
    }
}

void TdmMain::CloseDatabase()
{
    // Throws when something could not be written; the two steps below are then skipped and the
    // show stays open.
    writeEverything();
    // A transaction still open from a read is ended here, where a failing commit is reported, not by the
    // disconnect, which would only roll it back.
    CommitTransactions();
    closeAll();
}

void TdmMain::WriteAndReread()
{
    // An exception here ends the method before any dataset is read again, which would replace the
    // unwritten rows with the stored ones.
    writeEverything();
    CommitTransactions();
    for (const auto member : kAllDatasets) {
        Dataset& ds = this->*member;
        // Sources only: a clone sees the new rows through the store it shares.
        if (ds.active() && !ds.isClone())
            refresh(ds);
    }
    // A separate pass, so that no cursor is placed before all sources have been read again. Clones
    // are included, since each has a cursor of its own.
    for (const auto member : kAllDatasets) {
        Dataset& ds = this->*member;
        if (ds.active())
            ds.first();
    }
}

void TdmMain::writeEverything()
{
    // Everything is written before anything is closed. A dataset that cannot be written keeps its edit and
    // its change log, and then nothing is closed at all: every window still finds its datasets open and
    // connected, so the user can put the edit right or give it up. Reading the show again instead would
    // lose exactly the work that could not be written.
    QStringList unwritten;
    std::set<const RecordStore*> failedLogs; // a clone shares its source's log: it is tried and named once
    {
        // Posts only log here; each log is written once below, and left as it is when it cannot be.
        const QScopedValueRollback<bool> logOnly(GeneralAfterPostActive, false);
        // Turns a failed post into a line of the final message instead of letting it escape, so
        // the remaining datasets still get their turn.
        const auto postPending = [&](Dataset& ds) {
            try {
                ds.post();
            } catch (const SilentAbort&) {
                // The rule has shown its reason already.
                unwritten << ds.objectName() + QStringLiteral(": Posten, der er under redigering, blev afvist.");
            } catch (const std::exception& e) {
                unwritten << ds.objectName() + QStringLiteral(": ") + exceptionText(e);
            }
        };
        const auto write = [&](Dataset& ds) {
            if (!ds.active())
                return;
            // The open edit has to be posted first to get into the log. If that fails, the log is
            // written all the same, so the rows posted earlier are not held back by one refused
            // edit.
            postPending(ds);
            const RecordStore* log = ds.store();
            // The post above has still been tried, because an edit belongs to the single dataset,
            // while the log is shared.
            if (failedLogs.count(log))
                return;
            try {
                const WriteOutcome outcome = writeChangeLog(ds);
                if (outcome.failed == 0)
                    return;
                unwritten << ds.objectName() + QStringLiteral(": ") + outcome.message;
            } catch (const std::exception& e) {
                unwritten << ds.objectName() + QStringLiteral(": ") + exceptionText(e);
            }
            // Reached both by a reported failure and by an exception; a successful write has
            // returned before this.
            failedLogs.insert(log);
        };
        // The order of writing is the order of closing: the show's datasets, then the standard's and members'.
        // The clones that write through post their edit into their source's log, written with the source.
        write(cdsDyrList);
        // Shares its log with cdsDyrList. If that log failed just before, an edit in cdsDyr is
        // still posted into it, but the log is neither tried nor named a second time.
        write(cdsDyr);
        postPending(cdsUdstilSrch);
        write(cdsUdstiller);
        postPending(cdsPointSrch);
        for (Dataset* ds : {&cdsPokal, &cdsPoint, &cdsForening, &cdsSkue, &cdsDommere, &cdsPraemie})
            write(*ds);
        postPending(cdsVarSrch);
        write(cdsVarlist);
        write(cdsVariant);
        postPending(cdsRacePointSrch);
        write(cdsRacePoint);
        postPending(cdsRaceSrch);
        for (Dataset* ds : {&cdsRacer, &cdsGruppe, &cdsMedlem})
            write(*ds);
    }
    // Thrown only after every dataset has had its turn, so the message holds one line for each
    // failure and a single bad row does not keep the other datasets from being written.
    if (!unwritten.isEmpty())
        throw Error(QStringLiteral("Ikke alle ændringer kunne gemmes, så skuet er stadig åbent:") + kLineBreak +
                    unwritten.join(kLineBreak));
}

void TdmMain::discardAndClose()
{
    // Open edits are given up first, in clones too, so that no dataset is still editing a row when
    // the logs are undone below.
    for (const auto member : kAllDatasets)
        (this->*member).cancel();
    for (const auto member : kAllDatasets) {
        Dataset& ds = this->*member;
        // A log is shared by a source and its clones, so going through the sources covers each one
        // once.
        if (!ds.isClone() && ds.store())
            ds.store()->cancelUpdates();
    }
    // The transactions are ended before closeAll disconnects the databases they run in.
    for (Fb::Transaction* t : {&store.taMain, &store.taStandard, &store.taMedlem})
        t->rollbackQuietly();
    closeAll();
}

// A dataset without a store has nothing to lose and counts as clean. Otherwise both the shared log
// and open edits are considered.
bool TdmMain::holdsUnwrittenWork(const Dataset& dataset) const
{
    const RecordStore* rows = dataset.store();
    if (rows == nullptr)
        return false;
    if (rows->hasChanges())
        return true;
    // An edit that has not been posted is not in the log yet, and it may be open in any dataset on
    // the same rows, so all of them are asked.
    for (const auto member : kAllDatasets) {
        const Dataset& ds = this->*member;
        if (ds.store() == rows && ds.editing())
            return true;
    }
    return false;
}

void TdmMain::closeAll()
{
    // Cleared before the first dataset closes, so the flag does not say open while the datasets
    // are going.
    m_open = false;
    // The show's datasets go before its connection, the standard's and members' after.
    for (Dataset* ds :
         {&cdsDyrList, &cdsDyr, &cdsUdstilSrch, &cdsUdstiller, &cdsPointSrch, &cdsPokal, &cdsPoint, &cdsForening,
          &cdsSkue, &cdsDommere, &cdsPraemie, &cdsDyrListSrch2, &cdsUdstilSrch2, &cdsUdstilSrch3})
        ds->close();
    // Only the main database's statements are let go here; those of the other two are still on a
    // live connection and follow below.
    releaseStatements(&store.taMain);
    store.dbMain.disconnect();
    for (Dataset* ds :
         {&cdsVarSrch, &cdsVarlist, &cdsVariant, &cdsRacePointSrch, &cdsRacePoint, &cdsRaceSrch, &cdsRacer, &cdsGruppe,
          &cdsMedlem, &cdsRaceSrch2, &cdsRaceSrch3, &cdsVarListSrch2, &cdsVarListSrch3})
        ds->close();
    // Passing null covers the standard and member databases in one call. The main database's
    // providers are emptied a second time, which changes nothing.
    releaseStatements(nullptr);
    store.dbStandard.disconnect();
    store.dbMedlem.disconnect();
}

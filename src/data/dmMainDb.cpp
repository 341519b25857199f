#include "data/dmMainDb.h"

#include "common/DefaultsText.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/IniFile.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/dmMainSchema.h"
#include "data/fb/FbStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

using namespace Gobelinox;
using namespace Gobelinox::Data;

TdmMain* dmMain = nullptr;

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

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
    try {
        CloseDatabase();
    } catch (const std::exception& e) {
        qWarning("Closing the databases failed: %s", e.what());
    }
    try {
        Settings->flush();
    } catch (const std::exception& e) {
        qWarning("Writing the defaults file failed: %s", e.what());
    }
    delete Settings;
    if (dmMain == this)
        dmMain = nullptr;
}

void TdmMain::setRetryEnvironment(RetryEnvironment environment) { m_retry = std::move(environment); }

// ------------------------------------------------------------------------------------------------- datasets

void TdmMain::defineDatasets()
{
    const auto source = [this](Dataset& ds, const QVector<FieldDef>& fields, Fb::Transaction& tr, const QString& table,
                               const QString& key = QStringLiteral("Uniquekey")) {
        ds.setFields(fields);
        TableSource source;
        source.table = table;
        source.keyFields = QStringList{key};
        m_providers[&ds] = std::make_unique<Provider>(tr, std::move(source));
    };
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
    variants.writeFields = list({"RaceUQ", "Sortering", "Uniquekey", "VariantUQ", "OnlineUQ"});
    variants.updateAllWriteFields = true;
    variants.refetchSql = QStringLiteral("select \"Uniquekey\", \"RaceUQ\", \"Sortering\", \"VariantUQ\", "
                                         "\"OnlineUQ\" from \"Variant\" where \"Uniquekey\" = ?");
    cdsVariant.setFields(Schema::variant());
    m_providers[&cdsVariant] = std::make_unique<Provider>(store.taStandard, variants);

    // Derived fields. Look-ups go through the store's index, so no shown cursor ever moves for them.
    FieldDef rv = defineField(QStringLiteral("RaceVariant"), FieldType::String, 60);
    rv.label = QStringLiteral("Race/Variant");
    rv.compute = [this](const QVector<QVariant>& v) { return raceVariantText(v, cdsRaceSrch2, cdsVarListSrch2); };
    cdsDyr.addDerivedField(rv);
    FieldDef t = defineField(QStringLiteral("TFH"), FieldType::String, 1);
    t.compute = [this](const QVector<QVariant>& v) -> QVariant {
        const QVariant raceKey = v.value(cdsDyr.fieldIndex("RaceUQ"));
        const QVariant variantKey = v.value(cdsDyr.fieldIndex("Variant"));
        if (!raceKey.isValid() || !cdsRaceSrch2.lookup(QStringLiteral("Uniquekey"), raceKey) || !variantKey.isValid())
            return QVariant();
        const RecordPtr entry = cdsVarListSrch2.lookup(QStringLiteral("Uniquekey"), variantKey);
        if (!entry)
            return QVariant();
        if (flagIsTrue(entry->values.value(cdsVarlist.fieldIndex("Tegnet"))))
            return QStringLiteral("T");
        return flagIsTrue(entry->values.value(cdsVarlist.fieldIndex("Farvet"))) ? QStringLiteral("F")
                                                                                : QStringLiteral("H");
    };
    cdsDyr.addDerivedField(t);

    FieldDef name = defineField(QStringLiteral("Udstiller"), FieldType::String, 40);
    name.compute = [this](const QVector<QVariant>& v) -> QVariant {
        return v.value(cdsUdstiller.fieldIndex("Efternavn")).toString() + QStringLiteral(", ") +
               v.value(cdsUdstiller.fieldIndex("Fornavn")).toString();
    };
    cdsUdstiller.addDerivedField(name);
}

void TdmMain::setUpClone(Dataset& clone, Dataset& source, const QStringList& order)
{
    clone.cloneCursor(&source);
    m_cloneSources[&clone] = &source;
    clone.open();
    clone.setOrder(order);
}

Dataset& TdmMain::sourceOf(Dataset& dataset)
{
    const auto it = m_cloneSources.find(&dataset);
    return it == m_cloneSources.end() ? dataset : *it->second;
}

Provider* TdmMain::providerFor(Dataset& dataset)
{
    const auto it = m_providers.find(&sourceOf(dataset));
    return it == m_providers.end() ? nullptr : it->second.get();
}

Fb::Transaction& TdmMain::transactionOf(Dataset& dataset) { return providerFor(dataset)->transaction(); }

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
    if (!r || !exhibitorKey.isValid())
        return QString();
    return r->values.value(cdsUdstiller.fieldIndex("Efternavn")).toString() + QStringLiteral(", ") +
           r->values.value(cdsUdstiller.fieldIndex("Fornavn")).toString();
}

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
    for (auto& [dataset, provider] : m_providers) {
        if (of == nullptr || &provider->transaction() == of)
            provider->releaseStatements();
    }
}

void TdmMain::OpenDatabase()
{
    // Opening reconnects the databases; nothing prepared on the old attachments may outlive them.
    releaseStatements(nullptr);
    // 1-3: connect, bring each database to the current version.
    store.connectAndUpgrade();

    // 4.
    openSource(cdsMedlem);
    cdsMedlem.addIndex(QStringLiteral("Avlernr"), list({"Avlernr"}));
    cdsMedlem.setOrder(list({"Efternavn", "Fornavn", "Postnr", "Adresse"}));

    // 5: variants whose list entry is gone.
    Fb::Statement::exec(store.taStandard,
                        QStringLiteral("delete from \"Variant\" v where not exists (select 1 from \"Varlist\" l "
                                       "where l.\"Uniquekey\" = v.\"VariantUQ\")"));
    store.taStandard.commit();
    CommitTransactions();

    // 6: the datasets, each clone set up right after its source.
    openSource(cdsGruppe);
    cdsGruppe.setOrder(list({"Sortering", "Gruppe"}));
    openSource(cdsRacer);
    cdsRacer.setOrder(list({"GruppeUQ", "Sortering", "Race"}));
    cdsRacer.setMaster(&cdsGruppe, list({"Uniquekey"}), list({"GruppeUQ"}));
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
    for (Dataset* ds : {&cdsDyr, &cdsDyrList}) {
        ds->setFieldVisible(QStringLiteral("RaceUQ"), false);
        ds->setFieldVisible(QStringLiteral("Variant"), false);
    }

    // 7-10.
    CommitTransactions();
    insertDefaultRecords();
    CommitTransactions();
    m_open = true;
}

void TdmMain::insertDefaultRecords()
{
    using namespace Gobelinox::Defaults;
    if (cdsForening.isEmpty()) {
        cdsForening.append();
        try {
            const QString section = QStringLiteral("Forening");
            const auto read = [&](const char* key, const QString& dflt) {
                return Settings->readString(section, QString::fromLatin1(key), dflt);
            };
            for (const char* key : {"Forening", "Adresse", "Postnr", "By", "Telefon", "eMail", "Hjemmeside"}) {
                const QString dflt = QLatin1String(key) == QLatin1String("Forening") ? QStringLiteral("Havreholm")
                                     : QLatin1String(key) == QLatin1String("Hjemmeside")
                                         ? uGlobal::Settings().AssociationWebAddress
                                         : QString();
                const QString value = read(key, dflt);
                cdsForening.field(QString::fromLatin1(key)).setValue(value.isEmpty() ? QVariant() : QVariant(value));
            }
            // The logo: the file as given when it is there, else the association's own beside the program.
            QString logo = read("Logo", QStringLiteral("hv-logo.jpg"));
            const QFileInfo given(QDir::current(), logo);
            const QFileInfo fallback(uGlobal::Folders().ProgramFolder + QStringLiteral("hv-logo.jpg"));
            if (!logo.isEmpty() && given.exists())
                logo = given.absoluteFilePath();
            else if (fallback.exists())
                logo = fallback.absoluteFilePath();
            cdsForening.field(QStringLiteral("Logo")).setValue(logo);
            cdsForening.post();
        } catch (...) {
            cdsForening.cancel();
            throw;
        }
    }
    if (cdsSkue.isEmpty()) {
        cdsSkue.append();
        try {
            const QString section = QStringLiteral("Skue");
            cdsSkue.field(QStringLiteral("Skue")).setValue(QStringLiteral("Ny"));
            for (const QString& k : Schema::kFeeClassLetters) {
                cdsSkue.field(QStringLiteral("Klasse") + k)
                    .setBoolean(Settings->readBool(section, QStringLiteral("Klasse") + k, false));
                const QString prio = Settings->readString(section, QStringLiteral("Prio") + k, QString());
                cdsSkue.field(QStringLiteral("Prio") + k)
                    .setValue(prio.isEmpty() ? QVariant() : QVariant(prio.toInt()));
                for (const QString& minKey :
                     {QStringLiteral("Min") + k, QStringLiteral("Min") + k + QStringLiteral("UA")}) {
                    const auto value = textToNumber(Settings->readString(section, minKey, QString()));
                    cdsSkue.field(minKey).setValue(value ? QVariant(*value) : QVariant());
                }
                const QString feeKey = QStringLiteral("Stadepenge") + k;
                const QString feeField = k == QLatin1String("A") ? QStringLiteral("Stadepenge") : feeKey;
                const auto fee = textToNumber(Settings->readString(section, feeKey, QString()));
                cdsSkue.field(feeField).setValue(fee ? QVariant(qlonglong(std::llround(*fee * 100.0))) : QVariant());
            }
            cdsSkue.field(QStringLiteral("Sortering"))
                .setValue(Settings->readString(QStringLiteral("Katalog"), QStringLiteral("Sortering"),
                                               QStringLiteral("A-Z")));
            cdsSkue.field(QStringLiteral("Forside1"))
                .setValue(decodeLineBreaks(Settings->readString(QStringLiteral("Katalog"), QStringLiteral("Forside1"),
                                                                QStringLiteral("Katalogoplysninger"))));
            cdsSkue.field(QStringLiteral("Forside2"))
                .setValue(decodeLineBreaks(Settings->readString(
                    QStringLiteral("Katalog"), QStringLiteral("Forside2"),
                    QStringLiteral("1,0 betyder, at kaninen er en han<crlf>0,1 betyder, at kaninen er en hun"))));
            cdsSkue.post();
        } catch (...) {
            cdsSkue.cancel();
            throw;
        }
    }
}

void TdmMain::CloseDatabase()
{
    m_open = false;
    // The order matters: the show's datasets are written before its connection goes, the standard's after.
    ApplyUpdatesAndClose(cdsDyrList);
    ApplyUpdatesAndClose(cdsDyr);
    cdsUdstilSrch.close();
    ApplyUpdatesAndClose(cdsUdstiller);
    cdsPointSrch.close();
    for (Dataset* ds : {&cdsPokal, &cdsPoint, &cdsForening, &cdsSkue, &cdsDommere, &cdsPraemie})
        ApplyUpdatesAndClose(*ds);
    for (Dataset* ds : {&cdsDyrListSrch2, &cdsUdstilSrch2, &cdsUdstilSrch3})
        ds->close();
    releaseStatements(&store.taMain);
    store.dbMain.disconnect();
    cdsVarSrch.close();
    ApplyUpdatesAndClose(cdsVarlist);
    ApplyUpdatesAndClose(cdsVariant);
    cdsRacePointSrch.close();
    ApplyUpdatesAndClose(cdsRacePoint);
    cdsRaceSrch.close();
    for (Dataset* ds : {&cdsRacer, &cdsGruppe, &cdsMedlem})
        ApplyUpdatesAndClose(*ds);
    for (Dataset* ds : {&cdsRaceSrch2, &cdsRaceSrch3, &cdsVarListSrch2, &cdsVarListSrch3})
        ds->close();
    releaseStatements(nullptr);
    store.dbStandard.disconnect();
    store.dbMedlem.disconnect();
}

// ------------------------------------------------------------------------------------------------ saving

void TdmMain::defineSaving()
{
    const auto writeThrough = [this](Dataset& ds, bool afterPost, bool afterDelete) {
        if (afterPost)
            ds.afterPost = [this](Dataset& d) { ApplyAfterPost(d); };
        if (afterDelete)
            ds.afterDelete = [this](Dataset& d) { ApplyUpdates(d); };
    };
    for (Dataset* ds : {&cdsGruppe, &cdsRacer, &cdsRacePoint, &cdsVariant, &cdsVarlist, &cdsMedlem, &cdsSkue,
                        &cdsForening, &cdsDommere, &cdsUdstiller, &cdsDyr, &cdsPoint, &cdsPraemie, &cdsPokal,
                        &cdsDyrList, &cdsUdstilSrch, &cdsPointSrch})
        writeThrough(*ds, true, true);
    for (Dataset* ds : {&cdsRaceSrch, &cdsVarSrch, &cdsRacePointSrch})
        writeThrough(*ds, true, false);
}

void TdmMain::ApplyAfterPost(Dataset& dataset)
{
    if (GeneralAfterPostActive)
        ApplyUpdates(dataset);
}

void TdmMain::ApplyUpdatesAndClose(Dataset& dataset)
{
    if (!dataset.active())
        return;
    dataset.post();
    ApplyUpdates(dataset);
    dataset.close();
}

void TdmMain::refresh(Dataset& dataset)
{
    Dataset& source = sourceOf(dataset);
    if (source.store()->hasChanges())
        throw Error(QStringLiteral("%1: Der er ændringer, som ikke er gemt; data kan ikke genindlæses.")
                        .arg(source.objectName()));
    Provider* provider = providerFor(source);
    source.loadRecords(provider->read(*source.store()));
}

void TdmMain::ApplyUpdates(Dataset& dataset)
{
    CommitTransactions();
    RecordStore& rows = *dataset.store();
    Provider* provider = providerFor(dataset);
    if (!provider || !rows.logChanges() || !rows.hasChanges())
        return;
    Dataset& source = sourceOf(dataset);
    const bool askOnError = m_updateErrorHandler && (&source == &cdsDyr || &source == &cdsVariant);
    const auto endAll = [this] {
        for (Fb::Transaction* t : {&store.taMain, &store.taStandard, &store.taMedlem})
            t->rollbackQuietly();
    };
    try {
        int failed = 0;
        int attempt = 0;
        bool aborted = false;
        const qint64 start = m_retry.nowMs();
        for (;;) {
            if (attempt > 0)
                m_retry.sleep(500 + m_retry.random(100));
            const std::optional<Provider::Failure> failure = provider->writeChanges(rows);
            failed = failure ? 1 : 0;
            if (!failure) {
                // A failed commit keeps the log: the database rolled the work back, so the change is not
                // stored and must not vanish from the screen's rows either.
                try {
                    for (Fb::Transaction* t : {&store.taMain, &store.taStandard, &store.taMedlem})
                        t->commit();
                } catch (const std::exception& e) {
                    endAll();
                    throw Error(QStringLiteral("ApplyUpdates Exception: ") + exceptionText(e));
                }
                rows.mergeChangeLog();
            } else if (askOnError) {
                UpdateErrorInfo info;
                info.dataset = &dataset;
                info.record = failure->record;
                const Change* change = rows.changeFor(failure->record);
                info.kind = change ? change->kind : Change::Kind::Modified;
                info.message = failure->message;
                info.inDatabase = provider->refetch(
                    rows, change ? (change->kind == Change::Kind::Inserted ? failure->record->values : change->original)
                                 : failure->record->values);
                store.taStandard.rollbackQuietly();
                store.taMain.rollbackQuietly();
                switch (m_updateErrorHandler(info)) {
                case UpdateAction::Skip: break;
                case UpdateAction::Abort: aborted = true; break;
                case UpdateAction::Merge:
                    if (info.inDatabase)
                        rows.rebaseRecord(failure->record, *info.inDatabase);
                    break;
                case UpdateAction::Correct:
                    if (!info.corrected.isEmpty()) {
                        rows.update(failure->record, info.corrected);
                        if (info.inDatabase)
                            rows.rebaseRecord(failure->record, *info.inDatabase);
                    }
                    break;
                case UpdateAction::Cancel: rows.revertRecord(failure->record); break;
                case UpdateAction::Refresh:
                    rows.refreshRecord(failure->record, info.inDatabase ? &*info.inDatabase : nullptr);
                    break;
                }
                if (!rows.hasChanges())
                    failed = 0;
            }
            endAll();
            ++attempt;
            if (failed == 0 || aborted || !rows.hasChanges() || m_retry.nowMs() - start >= 10000)
                break;
        }
        if (failed > 0 && rows.hasChanges()) {
            rows.cancelUpdates();
            throw Error(
                QStringLiteral("Kunne ikke gemme data.") + kLineBreak + QStringLiteral("Der opstod ") +
                QString::number(failed) + QStringLiteral(" fejl under skrivning til databasen for dataset ") +
                dataset.objectName() + kLineBreak +
                QStringLiteral("En anden bruger har rettet disse data. Dine ændringer vil derfor ikke blive gemt.") +
                kLineBreak + QStringLiteral("Kontroller venligst de opdaterede data og lav evt. ændringer igen."));
        }
    } catch (...) {
        endAll();
        throw;
    }
    endAll();
}

/*
 * Brings the local member register up to date from the herd book's online member list. The fetch
 * fills a temporary dataset and closes it again when nothing usable came back; the take-over turns
 * its rows into plain structs, fits their texts to the local columns, checks them, and writes only
 * when no problem was found. Members are matched on Avlernr. The rows are posted with
 * GeneralAfterPostActive off, so they gather in the change log and are applied together, and a
 * failed write cancels that log and passes the exception on.
 */
#include "exchange/MemberSync.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Integer.h"
#include "common/uGlobal.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/fb/Latin1.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"
#include "exchange/WebAddress.h"

namespace Gobelinox::Exchange {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// A column that the answer does not have reads as empty text, so an optional field may be missing
// without stopping the fetch or the take-over.
QString text(Data::Dataset& ds, int row, const char* field)
{
    const int index = ds.fieldIndex(QString::fromLatin1(field));
    return index < 0 ? QString() : ds.value(row, index).toString();
}

QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The local columns and what goes into each.
QList<std::pair<QString, QString>> localValues(const OnlineMember& m)
{
    // takeOverMembers repeats these seven columns because it needs pointers to the texts. Keep
    // both lists in step: a column added only here would be checked and written without being
    // fitted first.
    return {{QStringLiteral("Efternavn"), m.efternavn},
            {QStringLiteral("Fornavn"), m.fornavn},
            {QStringLiteral("Adresse"), m.adresse},
            {QStringLiteral("Postnr"), m.postnr},
            {QStringLiteral("By"), m.by},
            {QStringLiteral("eMail"), m.eMail},
            {QStringLiteral("Telefon"), m.telefon}};
}

QString memberName(const OnlineMember& m)
{
    // Falls back on first and last name when the full name is blank; the outer trim removes the
    // joining blank if one of them is missing. With no name at all the result is just "Avlernr
    // 123".
    const QString name =
        m.navn.trimmed().isEmpty() ? (m.fornavn + QLatin1Char(' ') + m.efternavn).trimmed() : m.navn.trimmed();
    return QStringLiteral("Avlernr ") + QString::number(m.avlernr) +
           (name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
}

} // namespace

int fetchOnlineMembers(Data::Dataset& cdsTemp)
{
    const auto client = Web::CreateWebClient();
    const auto url = HerdBook::herdBookUrl(*client, QStringLiteral("user"));
    // Used for the warning only. If no address could be built, the configured base address is
    // shown, passed through withoutSecrets because it ends up in a dialog.
    const QString address =
        url ? *url : client->withoutSecrets(Web::shownAddress(uGlobal::Settings().HerdBookApiBaseUrl));
    const int result = HerdBook::GetMembers(*client, cdsTemp);
    if (result <= 0) {
        if (cdsTemp.active())
            cdsTemp.close();
        Dialogs::MessageDialog(QStringLiteral("value=") + QString::number(result) + kLineBreak +
                                   webFailureReason(QStringLiteral("Svaret indeholdt ingen medlemmer, der kunne "
                                                                   "læses.")) +
                                   kLineBreak + address,
                               Dialogs::mtWarning);
    }
    return result;
}

OnlineMember onlineMember(const QVariant& avlernummer, const QString& efternavn, const QString& fornavn,
                          const QString& adresse, const QString& postBy, const QString& eMail, const QString& mobiltlf,
                          const QString& fasttlf)
{
    OnlineMember m;
    m.avlernr = avlernummer.isNull() ? 0 : SysUtils::ParseIntLenient(avlernummer.toString());
    m.efternavn = efternavn.trimmed();
    m.fornavn = fornavn.trimmed();
    m.adresse = adresse.trimmed();
    const QString town = postBy.trimmed();
    const qsizetype blank = town.indexOf(QLatin1Char(' '));
    // "8000 Aarhus C" gives the postcode "8000" and the town "Aarhus C". The trim on the town also
    // takes care of a second blank after the postcode.
    m.postnr = blank < 0 ? town : town.left(blank).trimmed();
    m.by = blank < 0 ? QString() : town.mid(blank + 1).trimmed();
    m.eMail = eMail.trimmed();
    m.telefon = mobiltlf.trimmed().isEmpty() ? fasttlf.trimmed() : mobiltlf.trimmed();
    return m;
}

QList<OnlineMember> onlineMembers(Data::Dataset& ds)
{
    QList<OnlineMember> members;
    if (!ds.active())
        return members;
    // Without this column each row gets a null number, which onlineMember turns into 0, so the
    // list comes back empty.
    const int number = ds.fieldIndex(QStringLiteral("avlernummer"));
    for (int row = 0; row < ds.recordCount(); ++row) {
        OnlineMember m = onlineMember(number < 0 ? QVariant() : ds.value(row, number), text(ds, row, "efternavn"),
                                      text(ds, row, "fornavn"), text(ds, row, "adresse"), text(ds, row, "postBy"),
                                      text(ds, row, "eMail"), text(ds, row, "mobiltlf"), text(ds, row, "fasttlf"));
        if (m.avlernr <= 0)
            continue;
        m.row = row;
        m.navn = text(ds, row, "navn");
        members << m;
    }
    return members;
}

QStringList memberProblems(const QList<OnlineMember>& members, const Data::Dataset& cdsMedlem)
{
    QStringList problems;
    for (const OnlineMember& m : members) {
        if (m.efternavn.isEmpty())
            problems << memberName(m) + QStringLiteral(": efternavn mangler.");
        for (const auto& [column, value] : localValues(m)) {
            const int index = cdsMedlem.fieldIndex(column);
            if (index < 0 || value.isEmpty())
                continue;
            const Data::FieldDef& def = cdsMedlem.fieldDef(index);
            // Both calls are made for their exceptions and their results are dropped. The first
            // one that throws ends the check of this column, so a column adds at most one line,
            // while a member can add several.
            try {
                Data::checkedFieldValue(def, value);
                Fb::Latin1::encode(value, def.displayLabel());
            } catch (const Error& e) {
                problems << memberName(m) + QStringLiteral(": ") + e.message();
            }
        }
    }
    return problems;
}

FittedTexts takeOverMembers(TdmMain& dm, QList<OnlineMember> members)
{
    Data::Dataset& local = dm.cdsMedlem;
    FittedTexts fitted;
    for (OnlineMember& m : members) {
        // Taken before the fitting, which may change the first and last name that the text can be
        // built from, so that the member's notes carry one and the same name.
        const QString record = memberName(m);
        for (auto [column, value] : {std::pair{QStringLiteral("Efternavn"), &m.efternavn},
                                     {QStringLiteral("Fornavn"), &m.fornavn},
                                     {QStringLiteral("Adresse"), &m.adresse},
                                     {QStringLiteral("Postnr"), &m.postnr},
                                     {QStringLiteral("By"), &m.by},
                                     {QStringLiteral("eMail"), &m.eMail},
                                     {QStringLiteral("Telefon"), &m.telefon}}) {
            const int at = local.fieldIndex(column);
            if (at >= 0)
                *value = fitted.fit(record, local.fieldDef(at), *value);
        }
    }
    // Everything is checked before the first write: a refusal half-way would leave the register half updated.
    const QStringList problems = memberProblems(members, local);
    if (!problems.isEmpty())
        throw Error(QStringLiteral("Medlemmerne er ikke ajourført; intet er ændret. Disse værdier kan ikke gemmes:") +
                    kLineBreak + problems.join(kLineBreak));
    // What was posted before is written first, so that giving up the take-over never gives up older work.
    if (local.store()->hasChanges())
        dm.ApplyUpdates(local);
    // The members are written together in one transaction at the end instead of one by one: a register of
    // thousands is taken over in seconds, and a write that fails leaves the register as it was.
    const bool writeThrough = dm.GeneralAfterPostActive;
    dm.GeneralAfterPostActive = false;
    try {
        for (const OnlineMember& m : members) {
            // The edit scope works on the current row, so the search has to come right before it:
            // a hit has put the cursor on the member to change.
            const bool found = local.locate({QStringLiteral("Avlernr")}, {m.avlernr});
            Data::EditScope row(local, found ? Data::EditScope::Edit : Data::EditScope::Append);
            local.field(QStringLiteral("Avlernr")).setValue(m.avlernr);
            // An empty fetched text is written as null, so it clears what the register held in
            // that column.
            for (const auto& [column, value] : localValues(m))
                local.field(column).setValue(textValue(value));
            row.post();
        }
        dm.GeneralAfterPostActive = writeThrough;
        // During bulk work the log is left to whoever switched writing off.
        if (writeThrough)
            dm.ApplyUpdates(local);
    } catch (...) {
        dm.GeneralAfterPostActive = writeThrough;
        // Older changes were applied before the loop, so what is cancelled here is this
        // take-over's own rows.
        local.store()->cancelUpdates();
        throw;
    }
    dm.CommitTransactions();
    return fitted;
}

bool synchronizeMembers(TdmMain& dm, Data::Dataset& cdsTemp)
{
    if (!cdsTemp.active() || cdsTemp.isEmpty())
        return false;
    if (Dialogs::MessageDialog(QStringLiteral("Ajourfør medlems/avler oplysninger med online data?"),
                               Dialogs::mtConfirmation) != Dialogs::mrYes)
        return false;
    dm.CommitTransactions();
    const FittedTexts fitted = takeOverMembers(dm, onlineMembers(cdsTemp));
    // Success is reported only when texts had to be altered; otherwise the caller's true is the
    // sole sign of it.
    if (!fitted.isEmpty())
        Dialogs::ShowInformationMessage(QStringLiteral("Medlemmerne er ajourført.") + kLineBreak + fitted.report());
    return true;
}

} // namespace Gobelinox::Exchange

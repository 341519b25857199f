#pragma once

#include "exchange/FetchedText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TdmMain;

namespace Gobelinox::Data {
class Dataset;
}

// The members window's exchange: the herd book's member register fetched into a temporary dataset, and the
// local members brought up to date from it by breeder number.
namespace Gobelinox::Exchange {

// Fetches the herd book's members into `cdsTemp` (GetMembers). A result of 0 or less shows "value=" with the
// reason and the address, and leaves `cdsTemp` closed, so that nothing half-read or old can be taken over.
int fetchOnlineMembers(Data::Dataset& cdsTemp);

// One fetched member as the local register stores it.
struct OnlineMember
{
    int row = 0;  // in the fetched dataset, for the messages
    QString navn; // the herd book's full name, for the messages
    int avlernr = 0;
    QString efternavn, fornavn, adresse, postnr, by, eMail, telefon;
};

// The fetched values as they are taken over: trimmed; "postBy" split at its first blank into postcode and town
// (the whole text the postcode when there is no blank); the mobile number, or the landline when it is empty.
OnlineMember onlineMember(const QVariant& avlernummer, const QString& efternavn, const QString& fornavn,
                          const QString& adresse, const QString& postBy, const QString& eMail, const QString& mobiltlf,
                          const QString& fasttlf);

// The fetched members to take over, in the dataset's order; members without a breeder number above 0 are
// left out.
QList<OnlineMember> onlineMembers(Data::Dataset& cdsTemp);

// Every value the local register cannot hold (length, Latin-1) and every member its rules refuse (no last
// name), one line each naming the member and the field. Empty when all can be stored.
QStringList memberProblems(const QList<OnlineMember>& members, const Data::Dataset& cdsMedlem);

// Writes the members into the register: the one with the same Avlernr is updated, else one is added. Nothing
// is deleted, and Hjemmeside and Ungdomsmedlem stay as they are. The fetched texts are made fit for their
// columns first (latin1Fitted); what had to be changed is given back. Checks everything first and writes nothing
// when anything cannot be stored (Gobelinox::Error listing the problems).
FittedTexts takeOverMembers(TdmMain& dm, QList<OnlineMember> members);

// The take-over with its question, as the window's button runs it; false when nothing was done.
bool synchronizeMembers(TdmMain& dm, Data::Dataset& cdsTemp);

} // namespace Gobelinox::Exchange

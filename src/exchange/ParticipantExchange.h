#pragma once

#include "exchange/FetchedText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TdmMain;

namespace Gobelinox::Data {
class Dataset;
}

// The participants window's exchange with the entry system and the herd book: the entry system's show list and
// one show's participants with their animal groups, imported as exhibitors with placeholder animals; the check
// of the herd book for announced animals, or the upload of the show's entries; and the take-over of the
// announced animals into the show's animals. Every question and message is shown here; the window only shows
// tabs and grids, through the hooks it passes.
namespace Gobelinox::Exchange {

// ------------------------------------------------------------------------------------------------ fetching

// The question every press of the window's synchronisation button starts with; true on yes.
bool confirmStandardSynchronised();

// Logs in to the entry system and fetches its list of shows into `cdsOversigt`, after asking. `beforeFetch`
// runs once the user said yes, before the dataset is closed (the window lets go of its grid there). A failed
// login or fetch is warned about with the reason. Whether `cdsOversigt` is open afterwards.
bool fetchShowList(Data::Dataset& cdsOversigt, const std::function<void()>& beforeFetch = {});

// Asks, logs in and fetches the participants and animal groups of the show `titel` with the short code
// `forkortelse`. `beforeFetch` runs after the question, before anything is fetched. Whether both datasets are open
// afterwards with the answer in them.
bool fetchParticipants(const QString& titel, const QString& forkortelse, Data::Dataset& cdsTempDeltagere,
                       Data::Dataset& cdsTempDyrGruppe, const std::function<void()>& beforeFetch = {});

// ------------------------------------------------------------------------------------------------ import

// One animal group of a participant as the entry system sent it.
struct EntryGroup
{
    QString race, klasse, variant;
    QVariant antal;
};

// One participant as the entry system sent it, with its groups.
struct EntryParticipant
{
    QString autoNr; // AutoNrFoerer, the participant's number there
    QString navn, adresse, postBy, email, fastTlf, mobilTlf, telefon, avlernummer;
    bool ua = false;
    QList<EntryGroup> groups;
};

// What an imported participant becomes when no exhibitor matches: the name split at its last blank, the
// postcode and town at the first, the breeder number only when its text is exactly the number's, and the
// first non-empty of the mobile and the other telephone, else the landline.
struct NewExhibitor
{
    int avlernr = 0; // 0: none
    QString fornavn, efternavn, adresse, postnr, by, eMail, telefon;
    bool ungdomsmedlem = false;
};
NewExhibitor newExhibitor(const EntryParticipant& p);
// The breeder number of `avlernummer`, or 0 when its text is not exactly a number of 1 or more.
int entryBreederNumber(const QString& avlernummer);

// One placeholder animal to make.
struct NewAnimal
{
    int exhibitor = 0; // index into ImportPlan::exhibitors
    QString raceUQ, variantUQ, klasse, andreklasser;
};

// The local standard as the import looks things up in it.
struct LocalBreed
{
    QString key, name;
    bool classQGroup = false;
    QList<std::pair<QString, QString>> variants; // race variants in their order: name, variant-list key
};

// What an import writes, worked out and checked before anything is written.
struct ImportPlan
{
    QList<NewExhibitor> exhibitors;
    QList<NewAnimal> animals;
    QStringList problems; // one line per participant field that cannot be stored, or group that cannot be found
    FittedTexts fitted;   // the new exhibitors' texts made fit for their columns
};

// Works the import out for participants (in AutoNrFoerer text order) against the show's existing exhibitors
// (none when it runs from the window) and the local breeds. `exhibitorColumns`/`animalColumns`: the datasets
// whose columns the values must fit; the fetched texts are made fit for them (latin1Fitted) and the changes
// listed in `fitted`.
ImportPlan planImport(const QList<EntryParticipant>& participants, const QList<LocalBreed>& breeds,
                      const Data::Dataset& exhibitorColumns, const Data::Dataset& animalColumns);

// The participants and their groups as the two fetched datasets hold them, in AutoNrFoerer text order.
QList<EntryParticipant> entryParticipants(Data::Dataset& cdsTempDeltagere, Data::Dataset& cdsTempDyrGruppe);
QList<LocalBreed> localBreeds(TdmMain& dm);

enum class ImportOutcome
{
    Stopped,  // refused or answered no: nothing written
    Imported, // exhibitors and animals stored, the step moved on from 2
};

// The import from the window's button. Refused when the show already has exhibitors. Everything is checked
// before the first write, and every problem is listed in one error; the exhibitors and animals are then written
// together, so that a failure leaves the show without them and the import can run again. Texts that had to be
// made fit are listed in a closing message.
ImportOutcome importParticipants(TdmMain& dm, const QString& forkortelse, Data::Dataset& cdsTempDeltagere,
                                 Data::Dataset& cdsTempDyrGruppe);

// ------------------------------------------------------------------------------------------------ entries

enum class CheckOutcome
{
    Stopped,       // a question answered no, or a check stopped it: nothing sent
    FetchFailed,   // the herd book could not be asked
    AnimalsOnline, // announced animals are in cdsTempDyr, to be taken over
    Uploaded,      // the entries were sent and taken
    UploadFailed,  // sent, and not taken
};

// Asks the herd book for announced animals into `cdsTempDyr`; with none, asks and uploads the show's entries.
// `beforeFetch` runs after the first question (the window lets go of its grid there). A successful upload moves
// the step from 5 to 6.
CheckOutcome checkOrUploadEntries(TdmMain& dm, Data::Dataset& cdsTempDyr,
                                  const std::function<void()>& beforeFetch = {});

// Makes every field of the announced animals read-only but the date of birth, which may be corrected before the
// take-over.
void prepareAnnouncedGrid(Data::Dataset& cdsTempDyr);

// ------------------------------------------------------------------------------------------------ take-over

// The right ear of a bought-in animal carries another breeder's number.
bool boughtIn(const QVariant& exhibitorAvlernr, const QString& hojreoere);

enum class TakeOverOutcome
{
    Stopped,   // nothing to take over, or answered no
    TakenOver, // every announced animal stored, the step moved on from 7
};

// Takes the announced animals over into the show's animals. Every animal is looked up and every value checked
// against its column and the animal rules before the first write; the animals are then written together. A
// failure shows "Fejl: n = ..., p = ..." with the animal rules' progress and throws the error itself; the show's
// animals are then as they were. `letPaint` runs after every tenth animal.
// Where the time of a take-over went, for the benchmarks.
struct TakeOverSplit
{
    double checkMs = 0; // look-ups and checks of every animal
    double editMs = 0;  // the animals edited and posted through the animal rules
    double writeMs = 0; // the change log written and committed
};
TakeOverOutcome takeOverAnnouncedAnimals(TdmMain& dm, Data::Dataset& cdsTempDyr,
                                         const std::function<void()>& letPaint = {}, TakeOverSplit* split = nullptr);

} // namespace Gobelinox::Exchange

#pragma once

#include "exchange/Json.h"
#include "exchange/WebClient.h"

// The calls to the online entry system, after LoginEntrySystem on the same client (its cookie goes along): the
// list of open shows, and one show's participants with their animal groups. Nothing is written there.
namespace Gobelinox::EntrySystem {

Json::Layout ShowListLayout();
Json::Layout ParticipantsLayout();
Json::Layout AnimalGroupsLayout();

// The show list into `cdsOversigt`: the answer's length, 0 for an empty answer (dataset untouched) or one that is
// no JSON object or array, -1 on failure.
int GetEntryShowList(Web::WebClient& client, Data::Dataset& cdsOversigt);

// The participants of the show with that short code into `cdsTempDeltagere`, and their animal groups into
// `cdsTempDyrGruppe`: the answer's length, or -1 on failure.
int GetEntryParticipants(Web::WebClient& client, const QString& shortCode, Data::Dataset& cdsTempDeltagere,
                         Data::Dataset& cdsTempDyrGruppe);

// Reads a participants answer into the two datasets (rebuilt first); throws the dataset layer's error for a row
// that cannot be stored, which is then dropped together with the participant being built.
void loadParticipants(QByteArrayView answer, Data::Dataset& participants, Data::Dataset& groups);

} // namespace Gobelinox::EntrySystem

#pragma once

#include "Json.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Simulator {

// The services' data: the herd book's standard, members, shows with their entries, points and announced animals,
// the outbox, and the entry system's shows. Everything is behind one lock; answers that can be large are kept as
// text and made again only after a change.
class Store
{
public:
    // The standard from the seed file the build made; members and one small entry-system show are generated.
    explicit Store(Json seed);

    void reset();
    Json snapshot() const; // the whole state, for GET /state and the state file
    void restore(const Json& saved);

    // Answers are shared, not copied: the announced animals of a 30,000-animal show are some 18 MB.
    using Text = std::shared_ptr<const std::string>;

    // Herd book. Fetches give the answer text, or nothing for an unknown show.
    Text standardAnswer(const std::string& name) const; // group, race, racepoint, variant, variantlist, user
    bool replaceStandard(const std::string& name, const Json& rows);
    bool knownBreed(const std::string& key) const;
    bool knownVariant(const std::string& key) const;
    int createShow(Json document);
    bool updateShow(int id, Json document);
    bool hasShow(int id) const;
    bool storeEntries(int id, Json entries);
    bool storePoints(int id, Json points);
    Text entryForms(int id);
    // Exhibitors announce their animals: the show's entries (the first count of them), or count made-up animals
    // when no entries were uploaded. Gives the number announced, or -1 for an unknown show.
    int announce(int id, int count);
    bool hasAnnounced(int id) const;
    void sendMails(const Json& mails);
    Json outbox() const;

    // Entry system.
    std::string entryShowList() const;
    Text participants(const std::string& code);
    Json createEntryShow(const std::string& code, const std::string& name, int exhibitors, int animals);
    std::string newLoginToken();
    bool validLoginToken(const std::string& token) const;

private:
    struct HerdShow
    {
        int id = 0;
        Json document;
        Json entries = Json::array();
        Json points = Json::array();
        Json announced = Json::array();
        Text answer; // the announced animals as sent; none when it must be made again
    };
    struct EntryShow
    {
        int id = 0;
        std::string code;
        std::string name;
        int exhibitors = 0;
        int animals = 0;
        Text answer;
    };

    void seedDefaults();
    Json makeAnnounced(const HerdShow& show, const Json& entry, int index, int catalogueNumber);
    std::string makeParticipants(const EntryShow& show) const;

    mutable std::mutex m_mutex;
    const Json m_seed;
    std::map<std::string, Json> m_standard; // by endpoint name, the served rows
    mutable std::map<std::string, Text> m_standardAnswer;
    std::set<std::string> m_breedKeys;
    std::set<std::string> m_variantKeys;
    std::map<int, HerdShow> m_shows;
    std::vector<EntryShow> m_entryShows;
    Json m_outbox = Json::array();
    std::set<std::string> m_tokens;
    int m_nextShowId = 0;
    int m_nextAnimalId = 0;
    int m_nextEntryShowId = 0;
};

} // namespace Simulator

/*
 * Holds the simulator's whole state in memory: herd book tables and members, shows with their
 * entries and points, entry shows, sent mails and login tokens. A herd book show goes through
 * createShow(), then optionally storeEntries(), then announce(), which builds the animals that
 * entryForms() hands out; an entry show needs only its sizes, and participants() makes up its list
 * from them. Everything shares m_mutex: the methods called from outside take it, while
 * seedDefaults(), makeAnnounced() and makeParticipants() rely on their caller holding it. Large
 * answers are serialised once and kept as shared strings until the data behind them is replaced.
 */
#include "Store.h"

#include <openssl/rand.h>

#include <cstdio>

namespace Simulator {
namespace {

const char* const FirstNames[] = {"Jens",   "Hanne", "Peter",   "Mette", "Søren", "Anne",   "Lars",
                                  "Birgit", "Niels", "Karen",   "Ole",   "Lene",  "Jørgen", "Tove",
                                  "Henrik", "Æbbe",  "Kirsten", "Poul",  "Inger", "Bjørn"};
const char* const LastNames[] = {"Hansen",      "Jensen",     "Nielsen",  "Pedersen",  "Andersen",
                                 "Christensen", "Larsen",     "Sørensen", "Rasmussen", "Jørgensen",
                                 "Madsen",      "Kristensen", "Olsen",    "Thomsen",   "Poulsen",
                                 "Østergaard",  "Møller",     "Lund",     "Holm",      "Skovgård"};
const char* const Towns[] = {"5000 Odense C", "8000 Aarhus C", "9000 Aalborg", "6700 Esbjerg", "7100 Vejle",
                             "4000 Roskilde", "8800 Viborg",   "6000 Kolding", "4700 Næstved", "3400 Hillerød"};
const char* const Streets[] = {"Kaninvej", "Bakkegade",    "Engvej",      "Skovbrynet",
                               "Møllevej", "Åboulevarden", "Kirkestræde", "Havrevænget"};
const char* const Clubs[] = {"Fyns Kaninavlerforening", "Østjysk Kaninklub", "Nordjysk Kaninavl",
                             "Sjællands Kaninforening", "\"Skovly\" Kaninavl"};
const char* const Classes[] = {"A - Voksen", "B - Ungdyr", "C - Voksen", "D - Ungdyr"};

// The array length is deduced, so a list can grow without touching the callers. The index is
// unsigned and wraps: 101 in the ten Towns gives index 1, "8000 Aarhus C".
template <size_t N> const char* pick(const char* const (&list)[N], unsigned i) { return list[i % N]; }

// A fixed sequence, so a generated show is the same on every run.
unsigned mix(unsigned a, unsigned b)
{
    // Unsigned arithmetic wraps by definition, so the result doesn't depend on the platform. For a
    // = 1, b = 0 the first line leaves 72, and the steps below spread that to 2857739263. Changing
    // a constant changes the generated animals and participants.
    unsigned x = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

// Pads with a zero for the date strings, 5 becoming "05".
std::string twoDigits(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof(buf), "%02d", v);
    return buf;
}

// The point columns of a "racepoint" row. served() walks this list, so the order here is the order
// in the answer, and a column the row lacks is sent as null.
const char* const Categories[] = {"vaegt",
                                  "racepraeg",
                                  "kropsform",
                                  "pelstaet",
                                  "pelskval",
                                  "uldlngd",
                                  "filttendens",
                                  "farve",
                                  "grundfarve",
                                  "farvetegning",
                                  "farvesloer",
                                  "schattegning",
                                  "schatdaek",
                                  "mellembund",
                                  "tegnfarve",
                                  "hovedtegnfarve",
                                  "hovedbrysttf",
                                  "kroptegnfarve",
                                  "tegning",
                                  "oerelngd",
                                  "oerebredde",
                                  "kondition",
                                  "manke",
                                  "a",
                                  "b",
                                  "c",
                                  "d",
                                  "e",
                                  "f",
                                  "g",
                                  "h"};

// Gives null for a missing member instead of failing, so that served() can write out the full set
// of columns for incomplete rows too.
Json copyMember(const Json& from, const char* name) { return from.contains(name) ? from.at(name) : Json(); }

// The herd book's rows in the member order of its answers, with the validity and lock columns it adds.
Json served(const std::string& name, const Json& rows)
{
    Json out = Json::array();
    const Json from = "2000-01-01T00:00:00";
    for (const Json& row : rows) {
        Json r = Json::object();
        if (name == "group") {
            for (const char* m : {"uniquekey", "sortering", "gruppe"})
                r[m] = copyMember(row, m);
            r["aktivFra"] = from;
            r["aktivTil"] = nullptr;
            // Set after the validity columns because the member order of the answer follows the
            // order of assignment.
            r["klasseQ"] = copyMember(row, "klasseQ");
        } else if (name == "race") {
            for (const char* m : {"uniquekey", "gruppeUQ", "sortering", "race"})
                r[m] = copyMember(row, m);
            r["aktivFra"] = from;
            r["aktivTil"] = nullptr;
            r["laast"] = false;
        } else if (name == "racepoint") {
            for (const char* m : {"uniquekey", "raceUQ", "sortering", "bem", "tegnet", "farvet", "hvid"})
                r[m] = copyMember(row, m);
            for (const char* m : Categories)
                r[m] = copyMember(row, m);
            r["aktivFra"] = from;
            r["aktivTil"] = nullptr;
            r["laast"] = false;
        } else if (name == "variant") {
            for (const char* m : {"uniquekey", "raceUQ", "sortering", "variantUQ"})
                r[m] = copyMember(row, m);
            r["aktivFra"] = from;
            r["aktivTil"] = nullptr;
            r["laast"] = false;
        } else if (name == "variantlist") {
            for (const char* m : {"uniquekey", "sortering", "variant", "tegnet", "farvet", "hvid"})
                r[m] = copyMember(row, m);
            r["aktivFra"] = from;
            r["aktivTil"] = nullptr;
        } else {
            // Tables without a fixed layout, such as "user", pass through unchanged.
            r = row;
        }
        // Rows given through the control endpoint may carry their own validity.
        for (const char* m : {"aktivFra", "aktivTil", "laast"}) {
            // Runs last so the row's own value wins over the defaults set above. A member the
            // branch didn't set is added, for example "laast" on a group.
            if (row.contains(m))
                r[m] = row.at(m);
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Builds 120 members from the index alone, with no random source, so ids 5001 to 5120 and breeder
// numbers 1001 to 1120 always belong to the same people.
Json makeMembers()
{
    Json members = Json::array();
    for (unsigned i = 0; i < 120; ++i) {
        const std::string first = pick(FirstNames, i);
        // The extra i / 3 shifts the surnames against the first names, which both repeat after 20.
        // Member 0 is Jens Hansen, but member 20 is Jens Larsen (20 / 3 + 20 = 26, index 6).
        const std::string last = pick(LastNames, i / 3 + i);
        const std::string town = pick(Towns, i);
        Json m = Json::object();
        m["id"] = 5001 + int(i);
        m["eMail"] = "medlem" + std::to_string(1001 + i) + "@example.org";
        m["navn"] = first + " " + last;
        m["fornavn"] = first;
        m["efternavn"] = last;
        m["adresse"] = std::string(pick(Streets, i)) + " " + std::to_string(1 + i % 40);
        m["postBy"] = town;
        m["land"] = "Danmark";
        // Every third member has no landline. The others get eight digits: i = 1 gives "6" and
        // 1007919.
        m["fasttlf"] = i % 3 == 0 ? "" : "6" + std::to_string(1000000 + i * 7919 % 9000000);
        // The remainder stays below 9000000, so the sum always has seven digits and the number
        // eight. For i = 1 it is 21104729.
        m["mobiltlf"] = "2" + std::to_string(1000000 + i * 104729 % 9000000);
        m["forening"] = pick(Clubs, i);
        m["avlernummer"] = 1001 + int(i);
        // One member in ten is inactive, those with an index ending in 9.
        m["stambogAktiv"] = i % 10 != 9;
        members.push_back(std::move(m));
    }
    return members;
}

} // namespace

// The seed is kept, not consumed, because each reset() builds the tables from it again.
Store::Store(Json seed) : m_seed(std::move(seed)) { reset(); }

// Returns to the state right after construction. Login tokens are dropped and the id counters
// start over, so ids handed out earlier will be used again.
void Store::reset()
{
    std::lock_guard lock(m_mutex);
    m_standard.clear();
    m_standardAnswer.clear();
    // A table missing from the seed becomes an empty array rather than staying absent.
    // makeParticipants() reads the tables with at() and replaceStandard() accepts only names
    // present here, so each one must exist.
    for (const char* name : {"group", "race", "racepoint", "variant", "variantlist"})
        m_standard[name] = served(name, m_seed.contains(name) ? m_seed.at(name) : Json::array());
    m_standard["user"] = makeMembers();
    m_breedKeys.clear();
    m_variantKeys.clear();
    // The key sets mirror the tables and serve knownBreed() and knownVariant() without a scan.
    // They have to be rebuilt whenever "race" or "variantlist" changes.
    for (const Json& r : m_standard["race"])
        m_breedKeys.insert(r.value("uniquekey", ""));
    for (const Json& r : m_standard["variantlist"])
        m_variantKeys.insert(r.value("uniquekey", ""));
    m_shows.clear();
    m_entryShows.clear();
    m_outbox = Json::array();
    m_tokens.clear();
    // The counters must be set before seedDefaults(), which takes its show id from
    // m_nextEntryShowId.
    m_nextShowId = 101;
    m_nextAnimalId = 50001;
    m_nextEntryShowId = 1;
    seedDefaults();
}

// Called by reset() with m_mutex held, so it takes no lock itself.
void Store::seedDefaults()
{
    // A small show a trainer can fetch at once.
    EntryShow show;
    show.id = m_nextEntryShowId++;
    show.code = "FYN2026";
    show.name = "Fynsk Kaninudstilling 2026";
    show.exhibitors = 8;
    show.animals = 30;
    m_entryShows.push_back(show);
}

// Copies the state into one document under a single lock, so the parts fit together. Login tokens
// and the cached answer strings are left out; the latter can be made again from the data.
Json Store::snapshot() const
{
    std::lock_guard lock(m_mutex);
    Json state = Json::object();
    Json shows = Json::array();
    for (const auto& [id, show] : m_shows) {
        Json s = Json::object();
        s["id"] = id;
        s["document"] = show.document;
        s["entries"] = show.entries;
        s["points"] = show.points;
        s["announced"] = show.announced;
        shows.push_back(std::move(s));
    }
    state["shows"] = std::move(shows);
    // The table called "user" internally appears as "members"; the others keep their names.
    for (const auto& [name, rows] : m_standard)
        state[name == "user" ? "members" : name] = rows;
    Json entryShows = Json::array();
    for (const EntryShow& e : m_entryShows)
        entryShows.push_back(
            {{"id", e.id}, {"code", e.code}, {"name", e.name}, {"exhibitors", e.exhibitors}, {"animals", e.animals}});
    state["entryShows"] = std::move(entryShows);
    state["outbox"] = m_outbox;
    state["next"] = {{"show", m_nextShowId}, {"animal", m_nextAnimalId}, {"entryShow", m_nextEntryShowId}};
    return state;
}

// Reads back the shows, entry shows, outbox and counters from the form snapshot() writes. The
// standard tables and the login tokens keep their current contents. Absent lists become empty.
void Store::restore(const Json& saved)
{
    std::lock_guard lock(m_mutex);
    m_shows.clear();
    for (const Json& s : saved.value("shows", Json::array())) {
        HerdShow show;
        show.id = s.value("id", 0);
        show.document = s.value("document", Json::object());
        show.entries = s.value("entries", Json::array());
        show.points = s.value("points", Json::array());
        show.announced = s.value("announced", Json::array());
        // The rebuilt show starts without a cached answer, so entryForms() serialises the restored
        // animals at the next request.
        m_shows[show.id] = std::move(show);
    }
    m_entryShows.clear();
    for (const Json& e : saved.value("entryShows", Json::array())) {
        EntryShow show;
        show.id = e.value("id", 0);
        show.code = e.value("code", "");
        show.name = e.value("name", "");
        show.exhibitors = e.value("exhibitors", 0);
        show.animals = e.value("animals", 0);
        m_entryShows.push_back(std::move(show));
    }
    m_outbox = saved.value("outbox", Json::array());
    const Json next = saved.value("next", Json::object());
    // A counter absent from the saved state keeps its present value instead of falling to zero.
    m_nextShowId = next.value("show", m_nextShowId);
    m_nextAnimalId = next.value("animal", m_nextAnimalId);
    m_nextEntryShowId = next.value("entryShow", m_nextEntryShowId);
}

// Returns the table as JSON text, serialised at the first request and shared afterwards. An
// unknown name yields "[]", not an error.
Store::Text Store::standardAnswer(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    // A reference into the cache: the first access creates an empty slot, and assigning to it
    // below fills the cache.
    Text& cached = m_standardAnswer[name];
    if (!cached) {
        const auto it = m_standard.find(name);
        cached = std::make_shared<const std::string>(it == m_standard.end() ? "[]" : it->second.dump());
    }
    return cached;
}

// Replaces a whole table. Returns false, changing nothing, when the name isn't an existing table
// or the rows aren't an array, so no new tables can be added this way.
bool Store::replaceStandard(const std::string& name, const Json& rows)
{
    std::lock_guard lock(m_mutex);
    if (!m_standard.count(name) || !rows.is_array())
        return false;
    m_standard[name] = served(name, rows);
    // Without this, standardAnswer() would go on returning the text of the old rows.
    m_standardAnswer.erase(name);
    if (name == "race") {
        m_breedKeys.clear();
        for (const Json& r : m_standard["race"])
            m_breedKeys.insert(r.value("uniquekey", ""));
    } else if (name == "variantlist") {
        m_variantKeys.clear();
        for (const Json& r : m_standard["variantlist"])
            m_variantKeys.insert(r.value("uniquekey", ""));
    }
    return true;
}

// Checks against the current "race" table, including rows put in by replaceStandard().
bool Store::knownBreed(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return m_breedKeys.count(key) > 0;
}

bool Store::knownVariant(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return m_variantKeys.count(key) > 0;
}

// Stores the document as given and returns the new id; the first show after a reset gets 101.
int Store::createShow(Json document)
{
    std::lock_guard lock(m_mutex);
    HerdShow show;
    show.id = m_nextShowId++;
    show.document = std::move(document);
    m_shows[show.id] = std::move(show);
    // The counter has already moved on, so the id just used is one below it. The lock is still
    // held, so no other call can have advanced it in between.
    return m_nextShowId - 1;
}

// Replaces only the document; entries, points and announced animals stay. Returns false for an
// unknown id and doesn't create the show.
bool Store::updateShow(int id, Json document)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    if (it == m_shows.end())
        return false;
    it->second.document = std::move(document);
    return true;
}

bool Store::hasShow(int id) const
{
    std::lock_guard lock(m_mutex);
    return m_shows.count(id) > 0;
}

// Leaves the announced animals alone: new entries show up in entryForms() only after the next
// announce().
bool Store::storeEntries(int id, Json entries)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    if (it == m_shows.end())
        return false;
    // A new upload replaces the show's entries, as the herd book keeps one list per show.
    it->second.entries = std::move(entries);
    return true;
}

// Replaces the earlier points of the show as a whole; nothing is merged. Returns false for an
// unknown id.
bool Store::storePoints(int id, Json points)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    if (it == m_shows.end())
        return false;
    it->second.points = std::move(points);
    return true;
}

// Returns null for an unknown show, but "[]" for a show that has no announced animals yet, so
// callers can tell the two apart.
Store::Text Store::entryForms(int id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    if (it == m_shows.end())
        return nullptr;
    if (!it->second.answer)
        it->second.answer = std::make_shared<const std::string>(it->second.announced.dump());
    // The caller shares ownership of the text, so it stays readable after the lock is released,
    // even if announce() drops the cached copy meanwhile.
    return it->second.answer;
}

// Turns one entry into an announced animal: breed, variant, class and breeder come from the entry,
// the remaining details from a hash. Needs m_mutex held, as it advances m_nextAnimalId.
Json Store::makeAnnounced(const HerdShow& show, const Json& entry, int index, int catalogueNumber)
{
    // Show id and index alone decide the made-up details, so announcing the same entries again
    // gives the same animals under new ids.
    const unsigned h = mix(unsigned(show.id), unsigned(index));
    // Only a numeric breeder number is taken over. Anything else counts as no breeder and leaves
    // the text empty, which also changes the right ear mark below.
    const Json avlernr = entry.value("Avlernr", Json());
    const std::string breeder = avlernr.is_number() ? std::to_string(avlernr.get<long long>()) : std::string();
    const bool female = h % 2 == 1;
    Json a = Json::object();
    a["id"] = m_nextAnimalId++;
    a["skueID"] = show.id;
    a["avlernr"] = breeder;
    // The entry carries this flag as text, "true" or "false", while the answer has a real boolean.
    a["ungdomsmedlem"] = entry.value("Ungdomsmedlem", "false") == "true";
    a["erklaering1"] = true;
    a["erklaering2"] = h % 7 != 0;
    a["raceUQ"] = entry.value("RaceUQ", "");
    a["race"] = entry.value("Race", "");
    a["varlistUQ"] = entry.value("VarlistUQ", "");
    a["variant"] = entry.value("Variant", "");
    a["farve"] = entry.value("Variant", "");
    a["klasse"] = entry.value("Klasse", "");
    a["katalognr"] = catalogueNumber;
    a["koen"] = female ? "0,1" : "1,0";
    // Months run from 1 to 9 and days from 1 to 28, so the date is valid in any month. With h =
    // 100 the month is 1 + 1 and the day 1 + 11, giving 2026-02-12.
    a["foeddato"] = "2026-" + twoDigits(1 + int(h % 9)) + "-" + twoDigits(1 + int(h / 9 % 28)) + "T00:00:00";
    // The right ear carries the breeder number; without one it gets "V" and a number from 100 to
    // 999.
    a["hojreoere"] = breeder.empty() ? "V" + std::to_string(h % 900 + 100) : breeder;
    a["aarstal"] = 2026;
    a["venstreoere"] = std::to_string(h % 899 + 1);
    a["regnr"] = "";
    a["tilsalg"] = h % 5 == 0;
    // The price is null unless the animal is for sale. As h is then a multiple of 5, h % 10 is 0
    // or 5 and the price 150 or 275.
    a["salgspris"] = h % 5 == 0 ? Json(150.0 + double(h % 10) * 25.0) : Json();
    a["bem"] = h % 11 == 0 ? "Anmeldt online" : "";
    // Gives 2.5 to 4.499: h = 100 becomes 2600 / 1000 = 2.6.
    a["vaegt"] = double(2500 + int(h % 2000)) / 1000.0;
    a["ungdyr"] = h % 4 == 0;
    a["farRegnr"] = "";
    a["morRegnr"] = "";
    a["kaninNavn"] = h % 13 == 0 ? "Stampe" : "";
    a["afkomFoeddato"] = nullptr;
    a["afkomVarlistUQ"] = nullptr;
    a["afkomVariant"] = nullptr;
    a["afkomVenstreoere"] = nullptr;
    a["ikkeMoedt"] = false;
    return a;
}

// Replaces the show's announced animals and returns the number asked for after limiting, or -1 for
// an unknown show. With uploaded entries a negative count means all of them and a larger count is
// cut to their number; without entries a negative count means none.
int Store::announce(int id, int count)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    if (it == m_shows.end())
        return -1;
    HerdShow& show = it->second;
    show.announced = Json::array();
    // Drops the serialised text along with the old animals, otherwise entryForms() would keep
    // serving them.
    show.answer.reset();
    if (!show.entries.empty()) {
        const int n = count < 0 ? int(show.entries.size()) : std::min(count, int(show.entries.size()));
        for (int i = 0; i < n; ++i) {
            const Json& entry = show.entries[size_t(i)];
            // An entry without its own catalogue number gets its position counted from 1, so the
            // entry at index 4 gets 5.
            show.announced.push_back(makeAnnounced(show, entry, i, entry.value("Katalognr", i + 1)));
        }
        return n;
    }
    // No entries uploaded: exhibitors announce made-up animals with the catalogue numbers 1 to count.
    const Json& variants = m_standard["variant"];
    const Json& breeds = m_standard["race"];
    const Json& varlist = m_standard["variantlist"];
    // Lookup by key for this call only. The pointers refer to rows inside m_standard and hold
    // because the lock keeps the tables from being replaced.
    std::map<std::string, const Json*> breedByKey;
    std::map<std::string, const Json*> variantByKey;
    for (const Json& b : breeds)
        breedByKey[b.value("uniquekey", "")] = &b;
    for (const Json& v : varlist)
        variantByKey[v.value("uniquekey", "")] = &v;
    const int n = std::max(count, 0);
    for (int i = 0; i < n && !variants.empty(); ++i) {
        const Json& rv = variants[mix(unsigned(id), unsigned(i)) % variants.size()];
        // An unknown key yields a null pointer here, which the checks below turn into an empty
        // name.
        const Json* breed = breedByKey[rv.value("raceUQ", "")];
        const Json* variant = variantByKey[rv.value("variantUQ", "")];
        Json entry = Json::object();
        // Four animals in a row share a breeder: indexes 0 to 3 get 1001, index 4 gets 1002. The
        // class letter changes with each of the four.
        entry["Avlernr"] = 1001 + i / 4;
        entry["Ungdomsmedlem"] = "false";
        entry["RaceUQ"] = rv.value("raceUQ", "");
        entry["Race"] = breed ? breed->value("race", "") : "";
        entry["VarlistUQ"] = rv.value("variantUQ", "");
        entry["Variant"] = variant ? variant->value("variant", "") : "";
        entry["Klasse"] = std::string(1, "ABCD"[i % 4]);
        show.announced.push_back(makeAnnounced(show, entry, i, i + 1));
    }
    return n;
}

// False both for an unknown show and for one with nothing announced; hasShow() tells them apart.
bool Store::hasAnnounced(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_shows.find(id);
    return it != m_shows.end() && !it->second.announced.empty();
}

// Appends to the outbox in the given order. Nothing leaves the simulator; the mails are kept for
// outbox() to return.
void Store::sendMails(const Json& mails)
{
    std::lock_guard lock(m_mutex);
    for (const Json& m : mails)
        m_outbox.push_back(m);
}

// Returns a copy, so the caller can use it without the lock while more mails arrive.
Json Store::outbox() const
{
    std::lock_guard lock(m_mutex);
    return m_outbox;
}

// Built anew on each call, unlike the participant lists, so new and replaced shows appear at once.
// Place and organiser follow from the show id; the dates are the same for every show.
std::string Store::entryShowList() const
{
    std::lock_guard lock(m_mutex);
    Json list = Json::array();
    for (const EntryShow& e : m_entryShows) {
        Json row = Json::object();
        row["Titel"] = e.name;
        row["Forkortelse"] = e.code;
        const std::string town = pick(Towns, unsigned(e.id));
        // For show 1 "8000 Aarhus C" becomes "Aarhus C". Without a space, find() returns npos,
        // adding 1 wraps to 0, and the whole text is kept.
        row["Stednavn"] = town.substr(town.find(' ') + 1); // without the postcode
        row["Startdato"] = "2026-11-07 00:00:00";
        row["Slutdato"] = "2026-11-08 00:00:00";
        row["StartTilmelding"] = "2026-09-01 00:00:00";
        row["SidsteTilmelding"] = "2026-10-15 23:59:59";
        row["Arrangoer"] = pick(Clubs, unsigned(e.id));
        row["Version"] = 2;
        row["Type"] = "Udstilling";
        list.push_back(std::move(row));
    }
    return list.dump();
}

std::string Store::makeParticipants(const EntryShow& show) const
{
    // Each exhibitor's animals in groups of one to three, over the race variants the herd book knows; pets (the
    // groups shown in class Q) go in class Q.
    const Json& variants = m_standard.at("variant");
    std::map<std::string, std::string> breedName;
    std::map<std::string, bool> breedPet;
    std::map<std::string, bool> groupPet;
    std::map<std::string, std::string> variantName;
    // The groups have to be read before the breeds, since each breed takes its pet flag from its
    // group. A breed with an unknown group counts as no pet.
    for (const Json& g : m_standard.at("group"))
        groupPet[g.value("uniquekey", "")] = g.value("klasseQ", false);
    for (const Json& b : m_standard.at("race")) {
        breedName[b.value("uniquekey", "")] = b.value("race", "");
        breedPet[b.value("uniquekey", "")] = groupPet[b.value("gruppeUQ", "")];
    }
    for (const Json& v : m_standard.at("variantlist"))
        variantName[v.value("uniquekey", "")] = v.value("variant", "");

    Json list = Json::array();
    const int exhibitors = std::max(1, show.exhibitors);
    // Counts on across all exhibitors, so each animal group has its own number within the show.
    int groupNumber = 1;
    for (int i = 0; i < exhibitors; ++i) {
        const unsigned h = mix(unsigned(show.id), unsigned(i));
        // Spreads the remainder over the first exhibitors so the sum is exact. With 30 animals and
        // 8 exhibitors, 30 / 8 is 3 with 6 left over: six get 4 and two get 3.
        const int animals = show.animals / exhibitors + (i < show.animals % exhibitors ? 1 : 0);
        const std::string first = pick(FirstNames, h);
        const std::string last = pick(LastNames, h >> 8);
        Json p = Json::object();
        p["AutoNrFoerer"] = std::to_string(7000 + i);
        // Some exhibitors have a single-word name, the first being index 5, so the receiver also
        // meets names without a space.
        p["Navn"] = i % 17 == 5 ? last : first + " " + last;
        p["Adresse"] = std::string(pick(Streets, h >> 4)) + " " + std::to_string(1 + i % 97);
        p["PostBy"] = pick(Towns, h >> 12);
        p["Email"] = "udstiller" + std::to_string(i + 1) + "@example.org";
        p["FastTlf"] = "";
        p["MobilTlf"] = "2" + std::to_string(1000000 + h % 9000000);
        p["Telefon"] = "";
        p["Forening"] = pick(Clubs, h >> 16);
        p["UA"] = h % 9 == 0;
        p["Avlernummer"] = std::to_string(1001 + i);
        p["EkstraPris"] = 0;
        p["Rabat"] = 0;
        // Days 1 to 14 keep each entry before the closing date of 15 October that entryShowList()
        // reports.
        p["TilmeldingsDatoOgTid"] = "2026-10-" + twoDigits(1 + i % 14) + " 12:" + twoDigits(i % 60) + ":00";
        p["AntalKaniner"] = animals;
        Json groups = Json::array();
        for (int left = animals, j = 0; left > 0 && !variants.empty(); ++j) {
            // One to three animals, but never more than are left, so the group sizes add up to
            // AntalKaniner.
            const int size = std::min(left, 1 + int(mix(h, unsigned(j)) % 3));
            left -= size;
            // The offset of 1000 draws from another part of the sequence, so the variant isn't
            // tied to the group size drawn with plain j. The loop condition rules out an empty
            // table, which would make this a division by zero.
            const Json& rv = variants[mix(h, unsigned(j) + 1000u) % variants.size()];
            const std::string breedKey = rv.value("raceUQ", "");
            Json g = Json::object();
            g["AutoNrFoerer"] = std::to_string(7000 + i);
            g["AutoNrKanin"] = std::to_string(groupNumber++);
            g["Race"] = breedName[breedKey];
            g["Klasse"] = breedPet[breedKey] ? "Q - Kæledyr" : pick(Classes, unsigned(j) + h);
            g["Variant"] = variantName[rv.value("variantUQ", "")];
            g["Antal"] = std::to_string(size);
            groups.push_back(std::move(g));
        }
        p["Kaniner"] = std::move(groups);
        list.push_back(std::move(p));
    }
    return list.dump();
}

// Returns the list for the show with exactly this code, or null if there is none. It is generated
// on the first request and kept with the show, so later requests get the same text.
Store::Text Store::participants(const std::string& code)
{
    std::lock_guard lock(m_mutex);
    for (EntryShow& e : m_entryShows) {
        if (e.code != code)
            continue;
        if (!e.answer)
            e.answer = std::make_shared<const std::string>(makeParticipants(e));
        return e.answer;
    }
    return nullptr;
}

// Sizes out of range are raised to at least one exhibitor and zero animals. Returns the id and the
// code, as the code may have been made up here.
Json Store::createEntryShow(const std::string& code, const std::string& name, int exhibitors, int animals)
{
    std::lock_guard lock(m_mutex);
    EntryShow show;
    show.id = m_nextEntryShowId++;
    // Without a code the id supplies one: after a reset the built-in show has id 1, so the next
    // becomes "SKUE2".
    show.code = code.empty() ? "SKUE" + std::to_string(show.id) : code;
    show.name = name.empty() ? "Kaninudstilling " + std::to_string(show.id) : name;
    show.exhibitors = std::max(1, exhibitors);
    show.animals = std::max(0, animals);
    // A new show under a code in use replaces the old one, so a test can set a show up again.
    std::erase_if(m_entryShows, [&](const EntryShow& e) { return e.code == show.code; });
    // Has to come after the removal above; added earlier, the new show would match its own code
    // and be removed too.
    m_entryShows.push_back(show);
    return {{"id", show.id}, {"code", show.code}};
}

// Makes a token of 16 random bytes written as 32 hex digits and remembers it for
// validLoginToken().
std::string Store::newLoginToken()
{
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof(bytes));
    std::string token;
    // Two hex digits and the terminating zero.
    char hex[3];
    for (const unsigned char b : bytes) {
        std::snprintf(hex, sizeof(hex), "%02x", b);
        token += hex;
    }
    // Locked only now, since making the token touches no shared state.
    std::lock_guard lock(m_mutex);
    m_tokens.insert(token);
    return token;
}

// Looking a token up doesn't use it up: it stays valid for repeated requests until reset() clears
// the set.
bool Store::validLoginToken(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    return m_tokens.count(token) > 0;
}

} // namespace Simulator

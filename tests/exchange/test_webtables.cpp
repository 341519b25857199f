// The parts of the web layer that need no server: addresses, the form body, the login cookie, the answer
// readers, the texts a show office sees, the layouts and the rules inside the documents.
#include "common/Errors.h"
#include "exchange/EntrySystem.h"
#include "exchange/HerdBook.h"
#include "exchange/WebAddress.h"
#include "exchange/WebClient.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using Data::FieldType;

namespace {

TEST(WebAddress, BaseAddressesAreHttpsWithAHostAndEndInASlash)
{
    struct Case
    {
        const char* text;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"https://stambog.example.dk/api/", "https://stambog.example.dk/api/"},
        // The paths are appended without a separator, so a missing final slash would glue "api" to "user".
        {"https://stambog.example.dk/api", "https://stambog.example.dk/api/"},
        {"https://tilmelding.example.dk", "https://tilmelding.example.dk/"},
        {"  HTTPS://localhost:8443/  ", "https://localhost:8443/"},
        {"http://stambog.example.dk/api/", nullptr}, // the password would travel in the clear
        {"ftp://stambog.example.dk/", nullptr},
        {"stambog.example.dk/api/", nullptr},
        {"https:///api/", nullptr},
        {"https://bruger:hemmelig@stambog.example.dk/api/", nullptr},
        {"https://stambog.example.dk/api/?x=1", nullptr},
        {"https://stambog.example.dk/api/#top", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        QString error;
        const auto url = Web::checkedBaseUrl(QString::fromUtf8(c.text), QStringLiteral("HerdBookApiBaseUrl"), &error);
        if (c.expected) {
            ASSERT_TRUE(url.has_value()) << c.text << ": " << error.toStdString();
            EXPECT_EQ(*url, QString::fromUtf8(c.expected)) << c.text;
        } else {
            EXPECT_FALSE(url.has_value()) << c.text;
            EXPECT_TRUE(error.contains(QStringLiteral("HerdBookApiBaseUrl"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("hemmelig"))) << error.toStdString();
        }
    }
}

TEST(WebAddress, AShortCodeIsOneEncodedPathSegment)
{
    struct Case
    {
        const char* code;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"ROSK24", "ROSK24"},   {"a/b", "a%2Fb"}, // would otherwise reach another path of the service
        {"../x", "..%2Fx"},                       // no way up
        {"a?b#c", "a%3Fb%23c"}, {"Fyn 24", "Fyn%2024"}, {"Ærø", "%C3%86r%C3%B8"}, {"...", "..."},
        {"", nullptr},          {".", nullptr},         {"..", nullptr},
    };
    for (const Case& c : cases) {
        QString error;
        const auto segment = Web::pathSegment(QString::fromUtf8(c.code), &error);
        if (c.expected) {
            ASSERT_TRUE(segment.has_value()) << c.code;
            EXPECT_EQ(*segment, QString::fromUtf8(c.expected)) << c.code;
        } else {
            EXPECT_FALSE(segment.has_value()) << c.code;
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(WebAddress, FormBodyKeepsEveryCharacterOfThePassword)
{
    EXPECT_EQ(Web::formEncode({{QStringLiteral("username"), QStringLiteral("ole hansen")},
                               {QStringLiteral("password"), QStringLiteral("a&b=c+æ%")},
                               {QStringLiteral("remember"), QStringLiteral("on")}}),
              QByteArray("username=ole%20hansen&password=a%26b%3Dc%2B%C3%A6%25&remember=on"));
}

TEST(WebAddress, SameOriginMeansSchemeHostAndPort)
{
    EXPECT_TRUE(Web::sameOrigin(QStringLiteral("https://a.dk/x"), QStringLiteral("https://A.dk:443/y")));
    EXPECT_FALSE(Web::sameOrigin(QStringLiteral("https://a.dk/"), QStringLiteral("https://b.dk/")));
    EXPECT_FALSE(Web::sameOrigin(QStringLiteral("https://a.dk/"), QStringLiteral("https://a.dk:8443/")));
    EXPECT_FALSE(Web::sameOrigin(QStringLiteral("https://localhost:1/"), QStringLiteral("https://127.0.0.1:1/")));
}

TEST(WebAddress, AShownAddressHasNoUserPart)
{
    struct Case
    {
        const char* address;
        const char* shown;
    } cases[] = {
        {"https://stambog.example.dk/api/", "https://stambog.example.dk/api/"},
        {"https://ole:hemmelig@stambog.example.dk/api/", "https://stambog.example.dk/api/"},
        {"http://ole@stambog.example.dk", "http://stambog.example.dk"},
        {" https://o:p@q@stambog.example.dk:8443/a@b ",
         "https://stambog.example.dk:8443/a@b"},             // an "@" in the path stays
        {"ole:hemmelig@stambog example", "stambog example"}, // no valid address either
    };
    for (const Case& c : cases)
        EXPECT_EQ(Web::shownAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.shown)) << c.address;
}

TEST(LoginCookie, OnlyALoginCookieThatIsNotDeletedLetsUsIn)
{
    struct Case
    {
        const char* what;
        QList<QByteArray> headers;
        bool inStore;
        bool accepted;
    } cases[] = {
        {"login cookie set", {"Login=abc123; path=/; HttpOnly"}, true, true},
        {"wrong password", {"Login=deleted; expires=Thu, 01-Jan-1970 00:00:01 GMT"}, true, false},
        {"no cookie at all", {}, false, false},
        {"another cookie only", {"PHPSESSID=x; path=/"}, true, false},
        {"the last setting counts", {"Login=deleted", "Login=abc"}, true, true},
        {"deleted after a good one", {"Login=abc", "Login=deleted"}, true, false},
        {"name is case-sensitive", {"login=abc"}, true, false},
        {"stored cookie missing", {"Login=abc"}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Web::loginCookieAccepted(c.headers, c.inStore), c.accepted) << c.what;
}

TEST(WebAnswers, IdIsTheLastIdMemberReadLeniently)
{
    struct Case
    {
        const char* answer;
        int id;
    } cases[] = {
        {R"({"id":"42"})", 42},
        {R"({"id":42})", 42},
        {R"({"ID":" 7x"})", 7},
        {R"({"navn":"x"})", -1},
        {R"([{"id":3},{"id":5}])", 5},
        {R"({"collection":[{"id":3},{"Id":8}]})", 8},
        {R"({"id":1,"id":2})", 2},
        {R"({"id":0})", 0},
        {R"({"id":"4\\/2"})", 4},
        {"", -1},
        {"ikke json", -1},
        {"17", -1},
        // Beyond the 32-bit range there is no id: wrapped, 4294967338 would read as 42.
        {R"({"id":4294967338})", -1},
        {R"({"id":"4294967338"})", -1},
        {R"({"id":2147483648})", -1},
        {R"({"id":2147483647})", 2147483647},
        {R"({"id":99999999999999999999999})", -1},
        {R"({"id":4294967338,"id":5})", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Web::idFromAnswer(QByteArray(c.answer)), c.id) << c.answer;
}

TEST(WebAnswers, StatusOkInAnyCaseIsSuccessAndSticks)
{
    struct Case
    {
        const char* answer;
        int result;
    } cases[] = {
        {R"({"status":"ok"})", 1},
        {R"({"status":"OK"})", 1},
        {R"({"status":"fejl"})", -1},
        {R"({"status":"ok","status":"fejl"})", 1},
        {R"([{"status":"fejl"},{"Status":"Ok"}])", 1},
        {R"({"collection":{"status":"ok"}})", 1},
        {R"({"id":1})", -1},
        {"", -1},
        {"{", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Web::statusFromAnswer(QByteArray(c.answer)), c.result) << c.answer;
}

TEST(WebAnswers, TheLastMessageOfAnErrorAnswerIsKept)
{
    struct Case
    {
        const char* answer;
        bool found;
        const char* message;
    } cases[] = {
        {R"({"message":"Skuen findes ikke"})", true, "Skuen findes ikke"},
        {R"([{"message":"første"},{"message":"anden"}])", true, "anden"},
        {R"({"MESSAGE":"a\\/b"})", true, "a/b"},
        {R"({"fejl":"x"})", false, ""},
        {R"([1,{"message":"m"}])", true, "m"},
    };
    for (const Case& c : cases) {
        Web::LastWebError = QStringLiteral("gammel");
        const auto document = Json::parse(QByteArray(c.answer));
        ASSERT_TRUE(document) << c.answer;
        EXPECT_EQ(Web::ExtractErrorMessage(*document), c.found) << c.answer;
        EXPECT_EQ(Web::LastWebError, QString::fromUtf8(c.message)) << c.answer;
    }
}

TEST(WebTexts, EveryFailedStatusNamesTheServerAndKeepsTheStatusLine)
{
    for (const long status : {400L, 401L, 403L, 404L, 405L, 429L, 500L, 503L}) {
        const QByteArray line = "HTTP/1.1 " + QByteArray::number(qlonglong(status)) + " Tekst";
        const QString text = Web::httpFailureText(QStringLiteral("stambog.example.dk"), status, line);
        EXPECT_TRUE(text.startsWith(QStringLiteral("stambog.example.dk"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("(") + QString::fromLatin1(line) + QStringLiteral(")")))
            << text.toStdString();
    }
    // A 400 without a message keeps its status line, so the office has something to pass on.
    EXPECT_FALSE(Web::httpFailureText(QStringLiteral("h"), 400, QByteArray()).isEmpty());
}

TEST(WebTexts, NoFormOfThePasswordSurvives)
{
    Web::WebClient client;
    client.setCredentials(QStringLiteral("ole"), QStringLiteral("hemm&lig=æ"));
    const QString basic = QString::fromLatin1(QByteArray("ole:hemm&lig=æ").toBase64());
    const QString text = QStringLiteral("a hemm&lig=æ b hemm%26lig%3D%C3%A6 c ") + basic;
    const QString shown = client.withoutSecrets(text);
    EXPECT_FALSE(shown.contains(QStringLiteral("hemm"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(basic));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a ")));
}

TEST(WebTexts, AShortPasswordIsMaskedWhereItStandsAlone)
{
    struct Case
    {
        const char* password;
        const char* text;
        const char* shown;
    } cases[] = {
        {"x9", "kodeord x9 afvist", "kodeord ***** afvist"},
        {"x9", "x9", "*****"},
        {"ab", "abonnement lab", "abonnement lab"}, // inside words it hides nothing and spoils the text
        {"7", "kode 7, port 8070", "kode *****, port 8070"},
    };
    for (const Case& c : cases) {
        Web::WebClient client;
        client.setCredentials(QStringLiteral("ole"), QString::fromUtf8(c.password));
        EXPECT_EQ(client.withoutSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
    }
}

// ------------------------------------------------------------------------------------------------ layouts

struct FieldExpectation
{
    const char* name;
    FieldType type;
    int size;
    bool required;
};

void expectLayout(const Json::Layout& layout, const char* sortOrder, std::initializer_list<FieldExpectation> some,
                  int count)
{
    EXPECT_EQ(layout.sortOrder, QString::fromLatin1(sortOrder));
    EXPECT_EQ(layout.fields.size(), count) << sortOrder;
    for (const FieldExpectation& e : some) {
        const auto it = std::find_if(layout.fields.begin(), layout.fields.end(),
                                     [&](const Data::FieldDef& d) { return d.name == QLatin1String(e.name); });
        ASSERT_NE(it, layout.fields.end()) << e.name;
        EXPECT_EQ(it->type, e.type) << e.name;
        EXPECT_EQ(it->size, e.size) << e.name;
        EXPECT_EQ(it->required, e.required) << e.name;
    }
}

TEST(Layouts, HerdBookFetches)
{
    expectLayout(HerdBook::MembersLayout(), "navn",
                 {{"id", FieldType::Integer, 0, true},
                  {"eMail", FieldType::String, 250, false},
                  {"navn", FieldType::String, 100, false},
                  {"postBy", FieldType::String, 50, false},
                  {"forening", FieldType::String, 100, false},
                  {"avlernummer", FieldType::Integer, 0, false},
                  {"stambogAktiv", FieldType::Boolean, 0, false}},
                 13);
    expectLayout(HerdBook::GroupsLayout(), "gruppe",
                 {{"uniquekey", FieldType::String, 20, true},
                  {"aktivTil", FieldType::DateTime, 0, false},
                  {"klasseQ", FieldType::Boolean, 0, false}},
                 6);
    expectLayout(HerdBook::BreedsLayout(), "gruppeUQ;race",
                 {{"uniquekey", FieldType::String, 20, true}, {"race", FieldType::String, 50, false}}, 7);
    // 7 leading fields, 31 category maxima, 3 trailing.
    expectLayout(HerdBook::RacePointsLayout(), "raceUQ;sortering",
                 {{"uniquekey", FieldType::String, 20, true},
                  {"bem", FieldType::String, 50, false},
                  {"hovedbrysttf", FieldType::Integer, 0, false},
                  {"h", FieldType::Integer, 0, false},
                  {"laast", FieldType::Boolean, 0, false}},
                 41);
    expectLayout(HerdBook::RaceVariantsLayout(), "raceUQ;sortering", {{"variantUQ", FieldType::String, 20, false}}, 7);
    expectLayout(HerdBook::VariantListLayout(), "sortering",
                 {{"variant", FieldType::String, 50, false}, {"hvid", FieldType::Boolean, 0, false}}, 8);
    expectLayout(HerdBook::EntryFormsLayout(), "id",
                 {{"id", FieldType::Integer, 0, true},
                  {"avlernr", FieldType::String, 50, false},
                  {"katalognr", FieldType::Integer, 0, false},
                  {"foeddato", FieldType::DateTime, 0, false},
                  {"salgspris", FieldType::Float, 0, false},
                  {"afkomVarlistUQ", FieldType::String, 500, false},
                  {"ikkeMoedt", FieldType::Boolean, 0, false}},
                 32);
}

TEST(Layouts, EntrySystemFetches)
{
    expectLayout(EntrySystem::ShowListLayout(), "Titel",
                 {{"Titel", FieldType::String, 100, true},
                  {"Forkortelse", FieldType::String, 50, false},
                  {"SidsteTilmelding", FieldType::DateTime, 0, false},
                  {"Version", FieldType::Integer, 0, false}},
                 10);
    expectLayout(EntrySystem::ParticipantsLayout(), "AutoNrFoerer",
                 {{"AutoNrFoerer", FieldType::String, 20, true},
                  {"Avlernummer", FieldType::String, 20, true},
                  {"UA", FieldType::Boolean, 0, false},
                  {"AntalKaniner", FieldType::Integer, 0, false}},
                 15);
    expectLayout(EntrySystem::AnimalGroupsLayout(), "AutoNrFoerer;AutoNrKanin",
                 {{"AutoNrFoerer", FieldType::String, 20, true},
                  {"AutoNrKanin", FieldType::String, 20, true},
                  {"Klasse", FieldType::String, 20, false},
                  {"Antal", FieldType::Integer, 0, false}},
                 6);
}

// ------------------------------------------------------------------------------------------------ documents

TEST(PointDocumentRules, RegistrationNumberFromEarsAndYear)
{
    // The year's last two digits are padded with a blank: 2005 gives " 5".
    EXPECT_EQ(
        HerdBook::registrationNumber(QString(), QStringLiteral(" 123 "), QDate(2005, 4, 1), QStringLiteral("45 ")),
        QStringLiteral("123- 5-45"));
    EXPECT_EQ(HerdBook::registrationNumber(QString(), QStringLiteral("A1"), QDate(2024, 1, 1), QStringLiteral("7")),
              QStringLiteral("A1-24-7"));
    // Without a birth date the day count 0 lies in 1899.
    EXPECT_EQ(HerdBook::registrationNumber(QString(), QStringLiteral("1"), QDate(), QStringLiteral("2")),
              QStringLiteral("1-99-2"));
    EXPECT_EQ(HerdBook::registrationNumber(QStringLiteral("DK-1-2"), QStringLiteral("1"), QDate(2005, 1, 1),
                                           QStringLiteral("2")),
              QStringLiteral("DK-1-2"));
}

TEST(PointDocumentRules, PartialPointsHaveOneDecimalWithAPoint)
{
    EXPECT_EQ(HerdBook::partialPoints({9.0, QVariant(), 12.5}), QStringLiteral("9.0 - 12.5"));
    EXPECT_EQ(HerdBook::partialPoints({QVariant(), QVariant()}), QString());
    EXPECT_EQ(HerdBook::partialPoints({0.0, 19.5}), QStringLiteral("0.0 - 19.5"));
}

TEST(PointDocumentRules, BreastColourOrderDiffersBetweenMembersAndPartialPoints)
{
    const QStringList& members = HerdBook::pointDocumentCategories();
    const QStringList& partial = HerdBook::partialPointCategories();
    EXPECT_EQ(members.size(), 29);
    EXPECT_EQ(partial.size(), 29);
    EXPECT_LT(members.indexOf(QStringLiteral("Hovedbrystfarve")), members.indexOf(QStringLiteral("Hovedbrysttf")));
    EXPECT_LT(partial.indexOf(QStringLiteral("Hovedbrysttf")), partial.indexOf(QStringLiteral("Hovedbrystfarve")));
    EXPECT_EQ(members.first(), QStringLiteral("Vaegt"));
    EXPECT_EQ(members.mid(22), (QStringList{"Manke", "Kondition", "A", "B", "C", "D", "E"}));
}

// ------------------------------------------------------------------------------------------------ participants

struct Participants
{
    Data::Dataset people{QStringLiteral("cdsTempDeltagere")};
    Data::Dataset groups{QStringLiteral("cdsTempDyrGruppe")};

    QStringList column(Data::Dataset& ds, const char* field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(QString::fromLatin1(field)).asString();
        return out;
    }
};

TEST(EntryParticipants, GroupsComeFromEveryListMemberAndKeepTheirOwnOwner)
{
    Participants p;
    EntrySystem::loadParticipants(R"({"collection":[
        {"AutoNrFoerer":" 7 ","Navn":"Ida Berg","Avlernummer":" 512 ","UA":"true",
         "Kaniner":[{"AutoNrFoerer":"7","AutoNrKanin":"71","Race":"Angora","Klasse":"Ungdyr A","Antal":2}],
         "Ekstra":[{"AutoNrFoerer":" 7","AutoNrKanin":"72","Klasse":"B"}]},
        {"AutoNrFoerer":"3","Avlernummer":"9","Dyr":[{"AutoNrFoerer":"99","AutoNrKanin":"31"}]}
    ]})",
                                  p.people, p.groups);
    EXPECT_EQ(p.column(p.people, "AutoNrFoerer"), (QStringList{"3", "7"}));
    EXPECT_EQ(p.column(p.people, "Avlernummer"), (QStringList{"9", "512"}));
    // Both lists of participant 7 count; the third group keeps the owner it names itself.
    EXPECT_EQ(p.column(p.groups, "AutoNrKanin"), (QStringList{"71", "72", "31"}));
    EXPECT_EQ(p.column(p.groups, "AutoNrFoerer"), (QStringList{"7", "7", "99"}));
    EXPECT_EQ(p.column(p.groups, "Klasse"), (QStringList{"Ungdyr A", "B", ""}));
}

TEST(EntryParticipants, ARowThatCannotBeStoredDropsTheParticipantBeingBuilt)
{
    struct Case
    {
        const char* what;
        const char* answer;
        int peopleLeft;
        int groupsLeft;
    } cases[] = {
        {"participant without breeder number",
         R"([{"AutoNrFoerer":"1","Avlernummer":"5"},{"AutoNrFoerer":"2","Avlernummer":"  "}])", 1, 0},
        {"group without its owner",
         R"([{"AutoNrFoerer":"1","Avlernummer":"5"},
             {"AutoNrFoerer":"2","Avlernummer":"6","Dyr":[{"AutoNrKanin":"21"}]}])",
         1, 0},
        {"group without its number",
         R"([{"AutoNrFoerer":"1","Avlernummer":"5","Dyr":[{"AutoNrFoerer":"1","AutoNrKanin":"11"}]},
             {"AutoNrFoerer":"2","Avlernummer":"6","Dyr":[{"AutoNrFoerer":"2"}]}])",
         1, 1},
    };
    for (const Case& c : cases) {
        Participants p;
        EXPECT_THROW(EntrySystem::loadParticipants(QByteArray(c.answer), p.people, p.groups), Error) << c.what;
        EXPECT_EQ(p.people.recordCount(), c.peopleLeft) << c.what;
        EXPECT_EQ(p.groups.recordCount(), c.groupsLeft) << c.what;
        EXPECT_FALSE(p.people.editing()) << c.what;
        EXPECT_FALSE(p.groups.editing()) << c.what;
    }
}

TEST(EntryParticipants, OnlyAnArrayIsRead)
{
    for (const char* answer : {R"({"AutoNrFoerer":"1","Avlernummer":"5"})", "ikke json", "42"}) {
        Participants p;
        EntrySystem::loadParticipants(QByteArray(answer), p.people, p.groups);
        EXPECT_TRUE(p.people.active()) << answer;
        EXPECT_EQ(p.people.recordCount(), 0) << answer;
    }
}

} // namespace

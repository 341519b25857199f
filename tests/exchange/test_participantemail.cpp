// The e-mail to the exhibitors: the texts, the HTML letter and the recipients as tables, then the send on embedded
// Firebird against the simulator, where every failure leaves the step and the data as they were.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "entries/ParticipantEmail.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Entries;
using json = nlohmann::ordered_json;

namespace {

EmailShowFacts facts()
{
    EmailShowFacts f;
    f.skue = QStringLiteral("Fynsk Kaninudstilling");
    f.forening = QStringLiteral("Kanin & Co");
    f.sted = QStringLiteral("Odense");
    f.ansvarlig = QStringLiteral("Jens Hansen");
    f.fraDato = QDate(2026, 11, 14);
    f.tilDato = QDate(2026, 11, 15);
    f.aflevDato = QDate(2026, 11, 13);
    f.aflevFraKl = QTime(16, 0);
    f.aflevTilKl = QTime(19, 30);
    return f;
}

// ------------------------------------------------------------------------------------------------ texts

TEST(EmailTexts, PlaceholdersAreFilledInOnePassAndCaseSensitively)
{
    EmailShowFacts f = facts();
    struct Case
    {
        const char* text;
        const char* filled;
    } cases[] = {
        {"[skue]", "Fynsk Kaninudstilling"},
        {"[forening]", "Kanin & Co"}, // escaping is the caller's: the body and the subject escape the result
        {"[periode]", "14.11 til 15.11"},
        {"[sted]", "Odense"},
        {"[ansvarlig]", "Jens Hansen"},
        {"[ankomsttid]", "16:00 - 19:30"},
        {"[ankomstdato]", "13.11"},
        {"[sted], [sted] og [sted]", "Odense, Odense og Odense"}, // every occurrence
        {"[Skue] [SKUE] [ skue]", "[Skue] [SKUE] [ skue]"},       // a capital letter is another word
        {"[udstillernavn] [avlernr] [udstilleremail]",
         "[udstillernavn] [avlernr] [udstilleremail]"}, // the herd book fills these per recipient
        {"[LinkTilDigitalAnmeldelse] [LinkTilPdfTilUdskrift]", "[LinkTilDigitalAnmeldelse] [LinkTilPdfTilUdskrift]"},
        {"[[skue]]", "[Fynsk Kaninudstilling]"},
        {"[skue", "[skue"},
        {"skue]", "skue]"},
        {"", ""},
        {"[sted][sted]", "OdenseOdense"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), f), QString::fromUtf8(c.filled)) << c.text;

    // A value that holds a placeholder is not searched again: the show's name stays as typed.
    f.skue = QStringLiteral("[sted] [forening]");
    f.sted = QStringLiteral("[skue]");
    EXPECT_EQ(fillPlaceholders(QStringLiteral("[skue] i [sted]"), f), QStringLiteral("[sted] [forening] i [skue]"));
}

TEST(EmailTexts, PeriodArrivalAndMissingValues)
{
    struct Period
    {
        QDate from, to;
        const char* text;
    } periods[] = {
        {QDate(2026, 11, 14), QDate(2026, 11, 14), "14.11"},           // a one-day show
        {QDate(2026, 11, 14), QDate(2026, 11, 15), "14.11 til 15.11"}, // two days
        {QDate(2026, 12, 31), QDate(2027, 1, 2), "31.12 til 02.01"},
        {QDate(2026, 11, 14), QDate(2026, 11, 13), "14.11"}, // an end before the start is no second day
        {QDate(2026, 11, 14), QDate(), "14.11"},
        {QDate(), QDate(2026, 11, 15), ""}, // no start: nothing to say
        {QDate(), QDate(), ""},
    };
    for (const Period& p : periods)
        EXPECT_EQ(periodText(p.from, p.to), QString::fromUtf8(p.text)) << p.text;

    struct Arrival
    {
        QTime from, to;
        const char* text;
    } arrivals[] = {
        {QTime(16, 0), QTime(19, 30), "16:00 - 19:30"},
        {QTime(8, 5, 59), QTime(9, 0), "08:05 - 09:00"}, // seconds are not shown
        {QTime(16, 0), QTime(), "16:00 - "},
        {QTime(), QTime(19, 30), " - 19:30"},
        {QTime(), QTime(), ""},
    };
    for (const Arrival& a : arrivals)
        EXPECT_EQ(arrivalTimeText(a.from, a.to), QString::fromUtf8(a.text)) << a.text;

    // A show with nothing filled in fills "" everywhere, and no placeholder is left behind.
    EXPECT_EQ(fillPlaceholders(QStringLiteral("[skue]|[forening]|[periode]|[sted]|[ansvarlig]|[ankomsttid]|"
                                              "[ankomstdato]"),
                               EmailShowFacts{}),
              QStringLiteral("||||||"));
}

TEST(EmailTexts, BodyLinesAreFilledEscapedAndEachEnded)
{
    const EmailShowFacts f = facts();
    struct Case
    {
        const char* memo;
        const char* lines;
    } cases[] = {
        {"Hej", "Hej<br />"},
        {"a < b & c", "a &lt; b &amp; c<br />"},
        {"\"citat\" > 'enkelt'", "&quot;citat&quot; &gt; 'enkelt'<br />"},
        {"Hilsen\n[forening]", "Hilsen<br />Kanin &amp; Co<br />"}, // the values are escaped as the text is
        {"a\n\nb", "a<br /><br />b<br />"},                         // an empty line is a bare line break
        {"a\r\nb\rc", "a<br />b<br />c<br />"},
        {"a\n", "a<br />"}, // the last line break ends the last line
        {"a\n\n", "a<br /><br />"},
        {"", ""},
        {"&amp;", "&amp;amp;"
                  "<br />"}, // typed entities are text, not markup
        {"<b>[skue]</b>", "&lt;b&gt;Fynsk Kaninudstilling&lt;/b&gt;<br />"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emailBodyLines(QString::fromUtf8(c.memo), f), QString::fromUtf8(c.lines)) << c.memo;
}

TEST(EmailTexts, TheSubjectIsOneLineEscapedThenFilled)
{
    EmailShowFacts f = facts();
    f.skue = QStringLiteral("Jul <2026>\r\nFyn");
    struct Case
    {
        const char* memo;
        const char* subject;
    } cases[] = {
        {"Anmeldelse til\n[forening]", "Anmeldelse tilKanin & Co"}, // two lines joined directly
        {"[forening]", "Kanin & Co"},                               // the value goes out as typed
        {"[skue]", "Jul <2026>Fyn"},                                // a value's line break goes too
        {"A & B \"C\"", "A &amp; B &quot;C&quot;"},                 // the typed text is escaped
        {"<[forening]>", "&lt;Kanin & Co&gt;"},
        {"[sk\r\nue]", "Jul <2026>Fyn"}, // the breaks go before the filling
        {"Emne\n", "Emne"},
        {"[udstillernavn]", "[udstillernavn]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emailSubject(QString::fromUtf8(c.memo), f), QString::fromUtf8(c.subject)) << c.memo;
}

TEST(EmailTexts, TheDefaultTextsHoldEveryPlaceholder)
{
    const QString both = defaultEmailSubject() + defaultEmailText();
    for (const char* p :
         {"[skue]", "[forening]", "[periode]", "[sted]", "[ansvarlig]", "[ankomsttid]", "[ankomstdato]",
          "[udstillernavn]", "[avlernr]", "[udstilleremail]", "[LinkTilDigitalAnmeldelse]", "[LinkTilPdfTilUdskrift]"})
        EXPECT_TRUE(both.contains(QString::fromLatin1(p))) << p;
    EXPECT_EQ(defaultEmailSubject(), QStringLiteral("Anmeldelse til [skue] - [udstillernavn]"));
    EXPECT_TRUE(defaultEmailText().startsWith(QStringLiteral("Hej [udstillernavn]")));
    EXPECT_TRUE(defaultEmailText().contains(QStringLiteral("[skue] den [periode] i [sted]")));
    EXPECT_TRUE(defaultEmailText().contains(QStringLiteral("[ankomstdato] mellem kl. [ankomsttid]")));
    EXPECT_TRUE(defaultEmailText().contains(QStringLiteral("Hilsen\n[forening]")));
    // After the system's filling only the herd book's placeholders are left.
    const QString filled = fillPlaceholders(both, facts());
    for (const char* p :
         {"[skue]", "[forening]", "[periode]", "[sted]", "[ansvarlig]", "[ankomsttid]", "[ankomstdato]"})
        EXPECT_FALSE(filled.contains(QString::fromLatin1(p))) << p;
}

// ------------------------------------------------------------------------------------------------ the letter

struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text; // the text directly and indirectly inside it
};

// The letter after its content-type line, read as XML: every element in document order.
QList<Element> elementsOf(const QString& html, QString* error)
{
    const qsizetype firstBreak = html.indexOf(QStringLiteral("\r\n"));
    QXmlStreamReader xml(html.mid(firstBreak + 2));
    QList<Element> elements;
    QList<qsizetype> open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open << elements.size();
            elements << Element{xml.name().toString(), xml.attributes(), QString()};
        } else if (xml.isEndElement()) {
            open.removeLast();
        } else if (xml.isCharacters()) {
            for (qsizetype i : open)
                elements[i].text += xml.text();
        }
    }
    if (xml.hasError())
        *error = xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
    return elements;
}

TEST(EmailHtml, TheLetterHasEveryElement)
{
    const QString lines = emailBodyLines(QStringLiteral("Hej & velkommen\n\n<til> [skue]"), facts());
    const QString html = emailHtml(lines);
    EXPECT_TRUE(html.startsWith(
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n<html ")));

    QString error;
    const QList<Element> e = elementsOf(html, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(e.size(), 5);

    EXPECT_EQ(e[0].name, QStringLiteral("html"));
    QStringList namespaces;
    {
        QXmlStreamReader xml(html.mid(html.indexOf(QLatin1Char('\n')) + 1));
        while (!xml.isStartElement() && !xml.atEnd())
            xml.readNext();
        namespaces.clear();
        for (const QXmlStreamNamespaceDeclaration& d : xml.namespaceDeclarations())
            namespaces << d.prefix().toString() + QLatin1Char('=') + d.namespaceUri().toString();
    }
    for (const char* ns : {"v=urn:schemas-microsoft-com:vml", "o=urn:schemas-microsoft-com:office:office",
                           "w=urn:schemas-microsoft-com:office:word",
                           "m=http://schemas.microsoft.com/office/2004/12/omml", "=http://www.w3.org/TR/REC-html40"})
        EXPECT_TRUE(namespaces.contains(QString::fromLatin1(ns))) << ns;

    EXPECT_EQ(e[1].name, QStringLiteral("head"));
    EXPECT_EQ(e[2].name, QStringLiteral("style"));
    // The rules sit in a comment inside the style element, as old mail programs want them.
    const qsizetype styleStart = html.indexOf(QStringLiteral("<style><!--"));
    const QString style = html.mid(styleStart, html.indexOf(QStringLiteral("--></style>")) - styleStart).simplified();
    for (const char* rule :
         {"p.MsoNormal", "margin:0cm", "font-size:11.0pt", "font-family:\"Calibri\"", "color:#0563C1",
          "text-decoration:underline", "a:visited", "color:#954F72", "@page WordSection1", "size:612.0pt 792.0pt",
          "margin:3.0cm 2.0cm 3.0cm 2.0cm", "div.WordSection1 {page:WordSection1;}"})
        EXPECT_TRUE(style.contains(QString::fromLatin1(rule))) << rule;

    EXPECT_EQ(e[3].name, QStringLiteral("body"));
    EXPECT_EQ(e[3].attributes.value(QStringLiteral("lang")), QStringLiteral("DA"));
    EXPECT_EQ(e[4].name, QStringLiteral("div"));
    EXPECT_EQ(e[4].attributes.value(QStringLiteral("class")), QStringLiteral("WordSection1"));

    // In the div: the paragraph of the lines, an empty one, the grey rule, an empty grey one, an empty one.
    QList<Element> paragraphs;
    int breaks = 0;
    for (qsizetype i = 5; i < e.size(); ++i) {
        if (e[i].name == QStringLiteral("p"))
            paragraphs << e[i];
        else if (e[i].name == QStringLiteral("br"))
            ++breaks;
    }
    ASSERT_EQ(paragraphs.size(), 5);
    for (const Element& p : paragraphs)
        EXPECT_EQ(p.attributes.value(QStringLiteral("class")), QStringLiteral("MsoNormal"));
    EXPECT_EQ(paragraphs[0].text, QStringLiteral("Hej & velkommen<til> Fynsk Kaninudstilling"));
    EXPECT_EQ(breaks, 3); // one per line, the empty one too
    EXPECT_EQ(paragraphs[1].text.trimmed(), QString());
    EXPECT_EQ(paragraphs[2].text, QString(24, QLatin1Char('_')));
    EXPECT_EQ(paragraphs[3].text.trimmed(), QString());
    EXPECT_EQ(paragraphs[4].text.trimmed(), QString());
    EXPECT_TRUE(html.contains(QStringLiteral("<b><span style=\"font-size:10.0pt;font-family:&quot;Arial "
                                             "Black&quot;,sans-serif;color:gray\">________________________"
                                             "</span></b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:10.0pt;font-family:&quot;Arial Narrow&quot;,sans-serif;"
                                             "color:gray")));
    EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</div>\r\n</body>\r\n</html>")));
}

// What a mail program shows is what was typed, whatever characters the lines hold.
TEST(EmailHtml, TheLetterReadsBackAsTyped)
{
    const char* memos[] = {
        "Hej [udstillernavn]", "a < b & c > d",  "\"citeret\" & <fed>",
        "Æble, øl og ål",      "&lt; er ikke <", "1 < 2\n\n3 > 2",
    };
    for (const char* memo : memos) {
        QTextDocument doc;
        doc.setHtml(emailHtml(emailBodyLines(QString::fromUtf8(memo), facts())));
        const QString shown = doc.toPlainText();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(memo))) << memo << " -> " << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString(24, QLatin1Char('_'))));
    }
}

// ------------------------------------------------------------------------------------------------ recipients

TEST(EmailRecipients, AnAddressTheHerdBookCannotUseGoesEmpty)
{
    using A = EmailRecipient::Address;
    struct Case
    {
        const char* email;
        const char* sent;
        A address;
    } cases[] = {
        {"jens@example.org", "jens@example.org", A::Usable},
        {"  jens@example.org ", "jens@example.org", A::Usable}, // blanks around it are no part of it
        {"", "", A::Missing},
        {"   ", "", A::Missing},
        {"jens@example.org; ole@example.org", "", A::Unusable}, // a list would mail two people
        {"jens@example.org,ole@example.org", "", A::Unusable},
        {"jens@example.org;", "", A::Unusable},
        {"jens hansen@example.org", "", A::Unusable},
        {"jens@exa\tmple.org", "", A::Unusable},
        {"jens@example.org\r\nBcc: alle@example.org", "", A::Unusable}, // a header smuggled in
        {"jens.example.org", "", A::Unusable},                          // no "@"
        {"jens@@example.org", "", A::Unusable},
        {"a@b@example.org", "", A::Unusable},
        {"@example.org", "", A::Unusable},
        {"jens@", "", A::Unusable},
    };
    for (const Case& c : cases) {
        const EmailRecipient r =
            emailRecipient(1001, QStringLiteral("Jens"), QStringLiteral("Hansen"), QString::fromUtf8(c.email));
        EXPECT_EQ(r.email, QString::fromUtf8(c.sent)) << c.email;
        EXPECT_EQ(int(r.address), int(c.address)) << c.email;
    }

    struct Name
    {
        const char *fornavn, *efternavn, *name;
    } names[] = {
        {"Jens", "Hansen", "Jens Hansen"},
        {"", "Hansen", " Hansen"}, // a first name, a blank, a last name, as the herd book gets every name
        {"Je\tns", "Han\r\nsen", "Jens Hansen"},
        {"Jens\x7f",
         "H\x01"
         "ansen",
         "Jens Hansen"},
        {"Søren", "Ærø", "Søren Ærø"},
        // The name goes into the mail's address line, where these would open or close an address.
        {"Jens <ole@example.org>", "Hansen>", "Jens ole@example.org Hansen"},
    };
    for (const Name& n : names)
        EXPECT_EQ(emailRecipient(QVariant(), QString::fromUtf8(n.fornavn), QString::fromUtf8(n.efternavn), {}).name,
                  QString::fromUtf8(n.name))
            << n.fornavn;
    EXPECT_TRUE(emailRecipient(QVariant(), {}, {}, {}).avlernr.isNull());
}

TEST(EmailRecipients, TheRequestDocument)
{
    const QList<EmailRecipient> recipients = {
        emailRecipient(1001, QStringLiteral("Jens"), QStringLiteral("Hansen"), QStringLiteral("jens@example.org")),
        emailRecipient(QVariant(), QStringLiteral("Ole"), QStringLiteral("Olsen"), QStringLiteral("ole; x")),
    };
    const json doc = json::parse(
        Json::toJson(emailRequest(QStringLiteral("Emne"), QStringLiteral("<p>x</p>"), QVariant(), recipients))
            .toStdString());
    const json expected = {
        {"subject", "Emne"},
        {"body", "<p>x</p>"},
        {"skueId", nullptr}, // a show without its herd-book id
        {"replaceItems", {{"avlerNr", "avlernr"}, {"name", "udstillernavn"}, {"email", "udstilleremail"}}},
        {"recipients",
         {{{"avlerNr", 1001}, {"name", "Jens Hansen"}, {"email", "jens@example.org"}},
          {{"avlerNr", nullptr}, {"name", "Ole Olsen"}, {"email", ""}}}},
    };
    EXPECT_EQ(doc, expected);
    const json withId = json::parse(Json::toJson(emailRequest({}, {}, 101, {})).toStdString());
    EXPECT_EQ(withId.at("skueId"), 101);
    EXPECT_EQ(withId.at("recipients"), json::array());
}

// ------------------------------------------------------------------------------------------------ the send

class EmailSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.load(&error)) << error.toStdString();
        sim.reset();
        DialogSeam::enable();
        TdmMain& d = show.open();
        Tools::ShowPlan plan;
        plan.exhibitors = 6;
        plan.animals = 14;
        plan.seed = 7;
        Tools::fillShow(d, plan);
        show.close();
        show.open();
        useSimulator();
        // Names that sort in the Danish way (Æ after Z), and addresses of every kind.
        const char* rows[][3] = {{"Olsen", "Per", "a@example.org"},
                                 {"Hansen", "Jens", ""},
                                 {"Ærø", "I\tb", "b@example.org; c@example.org"},
                                 {"Andersen", "Bo", "d@example.org"},
                                 {"Hansen", "Anne", "e @example.org"},
                                 {"Zinck", "Kaj", "f@example.org"}};
        Data::Dataset& ex = dm().cdsUdstiller;
        ASSERT_EQ(ex.recordCount(), 6);
        QList<QVariant> keys;
        for (int r = 0; r < 6; ++r)
            keys << ex.value(r, ex.fieldIndex(QStringLiteral("Uniquekey")));
        for (int r = 0; r < 6; ++r) {
            ASSERT_TRUE(ex.locate({QStringLiteral("Uniquekey")}, {keys[r]}));
            Data::EditScope row(ex);
            ex.field(QStringLiteral("Efternavn")).setValue(QString::fromUtf8(rows[r][0]));
            ex.field(QStringLiteral("Fornavn")).setValue(QString::fromUtf8(rows[r][1]));
            ex.field(QStringLiteral("eMail")).setValue(QString::fromUtf8(rows[r][2]));
            row.post();
            breeders[QString::fromUtf8(rows[r][0]) + QString::fromUtf8(rows[r][1])] =
                ex.field(QStringLiteral("Avlernr")).value();
        }
        set(QStringLiteral("NavnPaaSkue"), QStringLiteral("Kanin & Co's <jul>"));
        createInHerdBook();
        setStep(6);
    }
    void TearDown() override
    {
        show.close();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    void useSimulator()
    {
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = sim.value("CA_FILE");
        s.Username = sim.value("USERNAME");
        s.Password = sim.value("PASSWORD");
    }
    void createInHerdBook()
    {
        auto c = Web::CreateWebClient();
        m_id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(dm()));
        ASSERT_GT(m_id, 0) << Web::LastWebError.toStdString();
        set(QStringLiteral("StambogID"), m_id);
    }
    TdmMain& dm() { return show.dm(); }
    void set(const QString& field, const QVariant& value)
    {
        Data::EditScope row(dm().cdsSkue);
        dm().cdsSkue.field(field).setValue(value);
        row.post();
    }
    void setStep(int step) { dm().UpdateSynchronizeStep(step); }
    // The step, the show record and the exhibitors as the database holds them.
    QStringList dump()
    {
        show.close();
        show.open();
        QStringList values{QString::number(dm().GetSynchronizeStep())};
        for (int f = 0; f < dm().cdsSkue.fieldCount(); ++f)
            values << dm().cdsSkue.field(f).asString();
        Data::Dataset& ex = dm().cdsUdstiller;
        for (int row = 0; row < ex.recordCount(); ++row)
            for (int f = 0; f < ex.fieldCount(); ++f)
                values << ex.value(row, f).toString();
        return values;
    }
    int mailRequests()
    {
        int n = 0;
        for (const json& r : sim.requests())
            n += r.at("path") == "/api/Email" ? 1 : 0;
        return n;
    }
    EmailSendResult press(bool askFirst = false, Web::WebClient* client = nullptr)
    {
        return sendParticipantEmail(dm(), defaultEmailSubject(), defaultEmailText(), askFirst, client);
    }
    // The exhibitors in the list's order: last name, then first name.
    std::vector<json> expectedRecipients()
    {
        const char* order[][3] = {{"Andersen", "Bo", "d@example.org"},
                                  {"Hansen", "Anne", ""},
                                  {"Hansen", "Jens", ""},
                                  {"Olsen", "Per", "a@example.org"},
                                  {"Zinck", "Kaj", "f@example.org"},
                                  {"Ærø", "I\tb", ""}};
        std::vector<json> out;
        for (const auto& o : order) {
            const QVariant breeder = breeders.value(QString::fromUtf8(o[0]) + QString::fromUtf8(o[1]));
            out.push_back({{"avlerNr", breeder.isNull() ? json() : json(breeder.toInt())},
                           {"name", (QString::fromUtf8(o[1]).remove(QLatin1Char('\t')) + QLatin1Char(' ') +
                                     QString::fromUtf8(o[0]))
                                        .toStdString()},
                           {"email", o[2]}});
        }
        return out;
    }

    QMap<QString, QVariant> breeders;
    Simulator sim;
    ShowFixture show;
    int m_id = 0;
};

TEST_F(EmailSend, TheMailsGoOutOnceToEveryExhibitorAndTheStepMoves)
{
    // The window's grid sorted by something else: the mail still follows the exhibitor list.
    dm().cdsUdstiller.setOrder({QStringLiteral("eMail")});
    const EmailSendResult r = press();
    EXPECT_EQ(r.outcome, EmailOutcome::Sent);
    EXPECT_EQ(r.result, 200);
    EXPECT_EQ(mailRequests(), 1);
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, Dialogs::dkInformation);
    const QStringList lines = shown[0].text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("e-mails afsendt [200]"));
    EXPECT_EQ(lines[1], QString());
    // The two exhibitors with an unusable address and the one without are named.
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("har en e-mail-adresse, der ikke kan bruges")));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("har ingen e-mail-adresse")));
    EXPECT_EQ(shown[0].text.count(QStringLiteral("\r\n  ")), 3);
    EXPECT_EQ(dm().GetSynchronizeStep(), 7);

    // What went to the herd book is what the show holds.
    json request;
    for (const json& q : sim.requests())
        if (q.at("path") == "/api/Email")
            request = json::parse(q.at("body").get<std::string>());
    const std::vector<json> expected = expectedRecipients();
    ASSERT_EQ(request.at("recipients").size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(request.at("recipients")[i], expected[i]) << i;
    EXPECT_EQ(request.at("skueId"), m_id);
    // The show's name goes into the subject as typed; the body's HTML escapes it.
    EXPECT_EQ(request.at("subject"), "Anmeldelse til Kanin & Co's <jul> - [udstillernavn]");
    const std::string body = request.at("body").get<std::string>();
    EXPECT_NE(body.find("Tak for din tilmelding til Kanin &amp; Co's &lt;jul&gt; den 14.11"), std::string::npos);

    // The herd book filled each recipient's own name in; those without a usable address got nothing.
    const json outbox = sim.control("GET", QStringLiteral("/outbox"));
    ASSERT_EQ(outbox.size(), expected.size());
    int delivered = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outbox[i].at("to"), expected[i].at("email"));
        EXPECT_EQ(outbox[i].at("subject"),
                  "Anmeldelse til Kanin & Co's <jul> - " + expected[i].at("name").get<std::string>());
        EXPECT_EQ(outbox[i].at("sent"), !expected[i].at("email").get<std::string>().empty());
        delivered += outbox[i].at("sent").get<bool>() ? 1 : 0;
    }
    EXPECT_EQ(delivered, 3);
}

TEST_F(EmailSend, TheStepMovesFromSixOnly)
{
    for (const int step : {5, 7, 8, 11}) {
        sim.reset();
        createInHerdBook();
        setStep(step);
        EXPECT_EQ(press().outcome, EmailOutcome::Sent);
        DialogSeam::takeShown();
        EXPECT_EQ(dm().GetSynchronizeStep(), step);
    }
}

struct Fault
{
    const char* name;
    json fault; // without "path"; null: the wrong password
    EmailOutcome outcome;
    int result;
    const char* reason; // a part of the reason shown
};

TEST_F(EmailSend, AFailedSendLeavesTheStepAndTheData)
{
    const std::vector<Fault> faults = {
        {"wrong password", json(), EmailOutcome::Refused, -1, "afviste brugernavn eller kodeord"},
        {"401", {{"status", 401}}, EmailOutcome::Refused, -1, "afviste brugernavn eller kodeord"},
        {"500", {{"status", 500}}, EmailOutcome::Refused, -1, "500"},
        {"400 with a message",
         {{"message", "Skuen er lukket for e-mails"}},
         EmailOutcome::Refused,
         -1,
         "Skuen er lukket for e-mails"},
        {"a gateway that gave up", {{"status", 502}}, EmailOutcome::Unknown, -1, "502"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        sim.reset();
        useSimulator();
        createInHerdBook();
        const QStringList before = dump();
        if (f.fault.is_null()) {
            uGlobal::Settings().Password = QStringLiteral("forkert");
        } else {
            json fault = f.fault;
            fault["path"] = "/api/Email";
            sim.fault(fault);
        }
        const EmailSendResult r = press();
        EXPECT_EQ(int(r.outcome), int(f.outcome));
        EXPECT_EQ(r.result, f.result);
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, Dialogs::dkWarning);
        const QString head = (f.outcome == EmailOutcome::Unknown ? QStringLiteral("Det er uvist, om e-mails blev "
                                                                                  "afsendt [")
                                                                 : QStringLiteral("E-mails blev ikke afsendt [")) +
                             QString::number(f.result) + QStringLiteral("]\r\n");
        EXPECT_TRUE(shown[0].text.startsWith(head)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(f.reason))) << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].text.contains(QStringLiteral("e-mails afsendt")));
        EXPECT_EQ(mailRequests(), 1); // never sent again by itself
        EXPECT_EQ(dump(), before);
        useSimulator();
    }
}

// The HTTP status decides: any 2xx is a send (the step moves from 6 to 7), whatever the body says; a body whose
// "status" is not "ok" is only noted. A gateway's 502 or 504 passed the request on, so the mails may have gone;
// any other status is a refusal. (A time-out: AnUnknownOutcomeAsksBeforeTheNextSend.)
TEST_F(EmailSend, TheHttpStatusDecidesTheOutcome)
{
    struct Case
    {
        const char* name;
        json fault;
        EmailOutcome outcome;
        int result;
        const char* note; // in the message after the first line; "" for none
    } cases[] = {
        {"200 with the text OK", {{"body", "OK"}, {"contentType", "text/plain"}}, EmailOutcome::Sent, 200, ""},
        {"200 with a page of HTML",
         {{"body", "<html><body>Sendt</body></html>"}, {"contentType", "text/html"}},
         EmailOutcome::Sent,
         200,
         ""},
        {"200 saying sent",
         {{"statusValue", "sent"}},
         EmailOutcome::Sent,
         200,
         "Bemærk: svaret fra 127.0.0.1 sagde \"sent\"."},
        {"200 without a body", {{"body", ""}}, EmailOutcome::Sent, 200, ""},
        {"204", {{"status", 204}, {"body", ""}}, EmailOutcome::Sent, 204, ""},
        {"502", {{"status", 502}}, EmailOutcome::Unknown, -1, "502"},
        {"504", {{"status", 504}}, EmailOutcome::Unknown, -1, "504"},
        {"500", {{"status", 500}}, EmailOutcome::Refused, -1, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        createInHerdBook();
        setStep(6);
        json fault = c.fault;
        fault["path"] = "/api/Email";
        sim.fault(fault);
        const EmailSendResult r = press();
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << r.reason.toStdString();
        EXPECT_EQ(r.result, c.result);
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        ASSERT_EQ(shown.size(), 1);
        const QString first = shown[0].text.section(QStringLiteral("\r\n"), 0, 0);
        const QString rest = shown[0].text.section(QStringLiteral("\r\n"), 1);
        if (c.outcome == EmailOutcome::Sent) {
            EXPECT_EQ(shown[0].kind, Dialogs::dkInformation);
            EXPECT_EQ(first, QStringLiteral("e-mails afsendt [%1]").arg(c.result));
            if (*c.note)
                EXPECT_TRUE(rest.startsWith(QStringLiteral("\r\n") + QString::fromUtf8(c.note)))
                    << shown[0].text.toStdString();
            else
                EXPECT_FALSE(rest.contains(QStringLiteral("Bemærk"))) << shown[0].text.toStdString();
            EXPECT_EQ(dm().GetSynchronizeStep(), 7);
        } else {
            EXPECT_EQ(shown[0].kind, Dialogs::dkWarning);
            EXPECT_EQ(first, (c.outcome == EmailOutcome::Unknown ? QStringLiteral("Det er uvist, om e-mails blev "
                                                                                  "afsendt [-1]")
                                                                 : QStringLiteral("E-mails blev ikke afsendt [-1]")));
            EXPECT_TRUE(rest.contains(QString::fromUtf8(c.note))) << shown[0].text.toStdString();
            EXPECT_EQ(dm().GetSynchronizeStep(), 6);
        }
        EXPECT_EQ(mailRequests(), 1);
    }
    // A 200 answer's own message is shown with the password masked.
    sim.reset();
    createInHerdBook();
    setStep(6);
    const json answer = {{"status", "fejl"}, {"message", "kode " + sim.value("PASSWORD").toStdString()}};
    sim.fault({{"path", "/api/Email"}, {"body", answer.dump()}});
    EXPECT_EQ(press().outcome, EmailOutcome::Sent);
    const QString text = DialogSeam::takeShown().value(0).text;
    EXPECT_FALSE(text.contains(sim.value("PASSWORD"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sagde \"fejl\": kode *****."))) << text.toStdString();
}

// No answer in time: the mails may have gone, so the message says so, and the next press asks before it sends.
TEST_F(EmailSend, AnUnknownOutcomeAsksBeforeTheNextSend)
{
    // The client gives up after its stall time (libcurl judges the speed over some seconds, so the answer comes
    // well after that); the herd book then sends the mails all the same.
    sim.fault({{"path", "/api/Email"}, {"delayMs", 15000}, {"times", 1}});
    auto client = Web::CreateWebClient();
    client->setTimeouts(5, 1);
    const QStringList before = dump();
    const EmailSendResult r = press(false, client.get());
    EXPECT_EQ(r.outcome, EmailOutcome::Unknown);
    QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, Dialogs::dkWarning);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Det er uvist, om e-mails blev afsendt [-1]\r\n")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("kan være nået frem")));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(mailRequests(), 1);

    // The question answered no: nothing goes.
    DialogSeam::pushAnswer(Dialogs::mrNo);
    EXPECT_EQ(press(true).outcome, EmailOutcome::Stopped);
    shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, Dialogs::dkConfirmation);
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("Vil du sende dem igen?")));
    EXPECT_EQ(mailRequests(), 1);
    EXPECT_EQ(dm().GetSynchronizeStep(), 6);

    // Answered yes: one more request, and the step moves.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(press(true).outcome, EmailOutcome::Sent);
    EXPECT_EQ(mailRequests(), 2);
    EXPECT_EQ(dm().GetSynchronizeStep(), 7);
}

} // namespace

/*
 * Turns the organiser's subject and letter into one request that asks the herd book to mail the
 * exhibitors, and tells the user how it went. Placeholders are filled in two rounds: the show's
 * own values go in here, while [avlernr], [udstillernavn] and [udstilleremail] differ per
 * recipient and are left standing for the herd book. sendParticipantEmail runs the whole path:
 * facts and recipients from the datasets, subject and body from the memos, the JSON request, the
 * transfer, the message. The outcome keeps sent, refused and unknown apart, since a repeat after
 * an unknown one could mail the exhibitors twice.
 */
#include "entries/ParticipantEmail.h"

#include "common/Dialogs.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QRegularExpression>
#include <array>
#include <memory>

namespace Gobelinox::Entries {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
namespace Col = Data::Col;

// The old programs stored "no date" as day 0 (30 December 1899); such a date fills "" as a null one does.
QDate realDate(const QVariant& value)
{
    const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    return d.isValid() && d.year() >= 1900 ? d : QDate();
}

// A time on day 0 still counts: 30 December 1899 08:00 gives 08:00 although realDate drops its
// date. Midnight is a valid time and is shown as 00:00; a null value gives an invalid one.
QTime realTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
}

QString text(Data::Dataset& ds, const QString& field) { return ds.isEmpty() ? QString() : ds.field(field).asString(); }

// Besides CR and LF these are the Unicode line and paragraph separators, next line, vertical tab
// and form feed, which programs may also treat as the end of a line.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029) ||
           c == QChar(0x0085) || c == QChar(0x000B) || c == QChar(0x000C);
}

bool isControl(QChar c) { return c.unicode() < 32 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || isLineBreak(c); }

QString withoutLineBreaks(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!isLineBreak(c))
            out += c;
    return out;
}

QString withoutControls(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!isControl(c))
            out += c;
    return out;
}

// The lines of a memo as the user sees them: a last line break ends the last line and opens no new one.
QStringList memoLines(const QString& memoText)
{
    QString t = memoText;
    // CR LF must be replaced before the lone CR; the other way round one break would become two
    // and open an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    if (t.isEmpty())
        return {};
    QStringList lines = t.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty text, and that last one is dropped. Only one
    // goes, so blank lines typed at the end of the memo are kept.
    if (t.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

} // namespace

QString defaultEmailSubject() { return QStringLiteral("Anmeldelse til [skue] - [udstillernavn]"); }

// The placeholders with no entry in fillPlaceholders, among them the two links, leave this program
// as they stand. A new show-wide placeholder needs an entry there before it can be used here.
QString defaultEmailText()
{
    return QStringLiteral("Hej [udstillernavn]\n"
                          "\n"
                          "Tak for din tilmelding til [skue] den [periode] i [sted].\n"
                          "\n"
                          "I år anmelder du dine dyr digitalt: race, variant, køn, øremærker og fødselsdato for "
                          "hvert dyr, du har tilmeldt. Anmeldelsen udfylder du her:\n"
                          "[LinkTilDigitalAnmeldelse]\n"
                          "\n"
                          "Når den er udfyldt, kan du hente den som PDF og skrive den ud her:\n"
                          "[LinkTilPdfTilUdskrift]\n"
                          "\n"
                          "Husk at dyrene skal afleveres [ankomstdato] mellem kl. [ankomsttid].\n"
                          "\n"
                          "Mailen er sendt til [udstilleremail] for avlernummer [avlernr]. Har du spørgsmål, er du "
                          "velkommen til at kontakte [ansvarlig].\n"
                          "\n"
                          "Hilsen\n"
                          "[forening]\n");
}

EmailShowFacts emailShowFacts(TdmMain& dm)
{
    EmailShowFacts f;
    Data::Dataset& show = dm.cdsSkue;
    // Read before the check on the show, so the association's name is known even when there is no
    // show. The other facts then stay empty.
    f.forening = text(dm.cdsForening, QStringLiteral("Forening"));
    if (show.isEmpty())
        return f;
    f.skue = text(show, QStringLiteral("NavnPaaSkue"));
    // The place is in the column Skue; the show's name comes from NavnPaaSkue.
    f.sted = text(show, Col::Skue::Skue);
    f.ansvarlig = text(show, QStringLiteral("WebAnsvarlig"));
    f.fraDato = realDate(show.field(Col::Skue::FraDato).value());
    f.tilDato = realDate(show.field(Col::Skue::TilDato).value());
    f.aflevDato = realDate(show.field(Col::Skue::AflevDato).value());
    f.aflevFraKl = realTime(show.field(Col::Skue::AflevFraKl).value());
    f.aflevTilKl = realTime(show.field(Col::Skue::AflevTilKl).value());
    return f;
}

// 3 to 5 October gives "03.10 til 05.10". An end that is missing, equal or earlier gives "03.10"
// alone, and without a start the text is empty whatever the end is.
QString periodText(const QDate& from, const QDate& to)
{
    if (!from.isValid())
        return {};
    const QString first = from.toString(QStringLiteral("dd.MM"));
    return to.isValid() && to > from ? first + QStringLiteral(" til ") + to.toString(QStringLiteral("dd.MM")) : first;
}

// A single known time keeps the dash, so the reader sees which end is open: 08:00 without an end
// gives "08:00 - ".
QString arrivalTimeText(const QTime& from, const QTime& to)
{
    const auto hhnn = [](const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); };
    if (!from.isValid() && !to.isValid())
        return {};
    return hhnn(from) + QStringLiteral(" - ") + hhnn(to);
}

QString fillPlaceholders(const QString& text, const EmailShowFacts& facts)
{
    const QString ankomstdato =
        facts.aflevDato.isValid() ? facts.aflevDato.toString(QStringLiteral("dd.MM")) : QString();
    // Each name includes its closing bracket, so no name is the beginning of another and the order
    // of the table does not matter.
    const std::array<std::pair<QString, QString>, 7> values = {{
        {QStringLiteral("[skue]"), facts.skue},
        {QStringLiteral("[forening]"), facts.forening},
        {QStringLiteral("[periode]"), periodText(facts.fraDato, facts.tilDato)},
        {QStringLiteral("[sted]"), facts.sted},
        {QStringLiteral("[ansvarlig]"), facts.ansvarlig},
        {QStringLiteral("[ankomsttid]"), arrivalTimeText(facts.aflevFraKl, facts.aflevTilKl)},
        {QStringLiteral("[ankomstdato]"), ankomstdato},
    }};
    // One walk over the text: what a value brings in is behind the walk and never read as a placeholder.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const auto hit = std::find_if(values.begin(), values.end(), [&](const auto& v) {
            return QStringView(text).mid(open).startsWith(v.first, Qt::CaseSensitive);
        });
        // Only the bracket is copied and the walk goes on right behind it, so text that is no
        // known placeholder stays as typed and a placeholder inside it is still found: "[[skue]"
        // gives "[" and the show's name. The match minds case, so "[Skue]" is left alone.
        if (hit == values.end()) {
            out += QLatin1Char('[');
            i = open + 1;
        } else {
            out += hit->second;
            i = open + hit->first.size();
        }
    }
    return out;
}

// One pass over the characters, so the "&" of an entity just written is not escaped again. The
// apostrophe is left as it is, so the result does not fit inside a single-quoted attribute.
QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// The values go in before the escaping, so a "&" in a show's name is escaped like typed text;
// emailSubject does it in the other order. Lines are split before either step, so a line break
// inside a value adds no break of its own to the HTML. escapeHtml leaves square brackets alone,
// and the placeholders meant for the herd book survive it. An empty memo gives an empty body.
QString emailBodyLines(const QString& memoText, const EmailShowFacts& facts)
{
    QString out;
    for (const QString& line : memoLines(memoText))
        out += escapeHtml(fillPlaceholders(line, facts)) + QStringLiteral("<br />");
    return out;
}

// bodyLines goes in as it is and must already be escaped HTML, as emailBodyLines returns it.
QString emailHtml(const QString& bodyLines)
{
    // Mail programs show a letter in this form as the organiser's own word-processor letters look; the page
    // section and the grey rule at the foot are what they expect of such a letter.
    return QStringLiteral(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
               "<html xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
               "xmlns:w=\"urn:schemas-microsoft-com:office:word\" "
               "xmlns:m=\"http://schemas.microsoft.com/office/2004/12/omml\" "
               "xmlns=\"http://www.w3.org/TR/REC-html40\">\r\n"
               "<head>\r\n"
               "<style><!--\r\n"
               "p.MsoNormal, li.MsoNormal, div.MsoNormal {margin:0cm; margin-bottom:.0001pt; font-size:11.0pt; "
               "font-family:\"Calibri\",sans-serif;}\r\n"
               "a:link, span.MsoHyperlink {color:#0563C1; text-decoration:underline;}\r\n"
               "a:visited, span.MsoHyperlinkFollowed {color:#954F72; text-decoration:underline;}\r\n"
               "@page WordSection1 {size:612.0pt 792.0pt; margin:3.0cm 2.0cm 3.0cm 2.0cm;}\r\n"
               "div.WordSection1 {page:WordSection1;}\r\n"
               "--></style>\r\n"
               "</head>\r\n"
               "<body lang=\"DA\" link=\"#0563C1\" vlink=\"#954F72\">\r\n"
               "<div class=\"WordSection1\">\r\n"
               "<p class=\"MsoNormal\">") +
           bodyLines +
           QStringLiteral("</p>\r\n"
                          "<p class=\"MsoNormal\">&#160;</p>\r\n"
                          "<p class=\"MsoNormal\"><b><span style=\"font-size:10.0pt;font-family:&quot;Arial "
                          "Black&quot;,sans-serif;color:gray\">________________________</span></b></p>\r\n"
                          "<p class=\"MsoNormal\"><span style=\"font-size:10.0pt;font-family:&quot;Arial "
                          "Narrow&quot;,sans-serif;color:gray\">&#160;</span></p>\r\n"
                          "<p class=\"MsoNormal\">&#160;</p>\r\n"
                          "</div>\r\n"
                          "</body>\r\n"
                          "</html>\r\n");
}

QString emailSubject(const QString& memoText, const EmailShowFacts& facts)
{
    // The typed text is escaped, then the show's values go in as they are: the herd book shows the subject as
    // text, so "Kanin & Co" must reach it as typed. The memo's own line breaks go first, so that the parts join
    // directly; a value that holds one (a show name pasted with its line break) must not break the mail's
    // subject line either.
    return withoutLineBreaks(fillPlaceholders(escapeHtml(withoutLineBreaks(memoText)), facts));
}

// A check of the shape only: exactly one "@" with something on both sides and no blank, control
// character, comma or semicolon. "a@b" passes, since no dot is asked for; two full addresses in
// one field fail.
bool usableEmailAddress(const QString& address)
{
    if (address.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at == 0 || at == address.size() - 1)
        return false;
    for (QChar c : address) {
        if (isControl(c) || c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

EmailRecipient emailRecipient(const QVariant& avlernr, const QString& fornavn, const QString& efternavn,
                              const QString& email)
{
    EmailRecipient r;
    r.avlernr = avlernr.isNull() ? QVariant() : avlernr;
    // The herd book writes the name into the mail's address line, where "<" and ">" would end it or start
    // another address.
    r.name = withoutControls(fornavn + QLatin1Char(' ') + efternavn).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    // Blanks around a typed address are no part of it.
    const QString address = email.trimmed();
    // email is filled only for a usable address. The other two kinds stay in the list with an
    // empty one and a mark, which addressNotes reads to name them to the organiser.
    if (address.isEmpty()) {
        r.address = EmailRecipient::Address::Missing;
    } else if (usableEmailAddress(address)) {
        r.email = address;
    } else {
        r.address = EmailRecipient::Address::Unusable;
    }
    return r;
}

QList<EmailRecipient> emailRecipients(TdmMain& dm)
{
    // A cursor of its own in the list's order, whatever order or filter the window's grid has put on the table.
    Data::Dataset exhibitors(QStringLiteral("emailRecipients"));
    exhibitors.cloneCursor(&dm.cdsUdstiller);
    exhibitors.setOrder(
        {QStringLiteral("Efternavn"), QStringLiteral("Fornavn"), QStringLiteral("Postnr"), QStringLiteral("Adresse")});
    const Data::Field avlernr = exhibitors.field(QStringLiteral("Avlernr"));
    const Data::Field fornavn = exhibitors.field(QStringLiteral("Fornavn"));
    const Data::Field efternavn = exhibitors.field(QStringLiteral("Efternavn"));
    const Data::Field email = exhibitors.field(QStringLiteral("eMail"));
    QList<EmailRecipient> list;
    list.reserve(exhibitors.recordCount());
    for (exhibitors.first(); !exhibitors.eof(); exhibitors.next())
        list << emailRecipient(avlernr.value(), fornavn.asString(), efternavn.asString(), email.asString());
    return list;
}

// skueId and avlerNr are numbers, or null when the value is; without a show stambogId is empty and
// skueId goes out as null. Recipients without a usable address are included with an empty email.
Json::Value emailRequest(const QString& subject, const QString& body, const QVariant& stambogId,
                         const QList<EmailRecipient>& recipients)
{
    using Json::Value;
    const auto number = [](const QVariant& v) { return v.isNull() ? Value::null() : Value::number(v.toLongLong()); };
    Value doc = Value::object();
    doc.add(QStringLiteral("subject"), Value::string(subject));
    doc.add(QStringLiteral("body"), Value::string(body));
    doc.add(QStringLiteral("skueId"), number(stambogId));
    // Pairs each key of a recipient with the placeholder it stands for, written without brackets:
    // name belongs to [udstillernavn]. These words must match the ones used in the letter, and the
    // keys those of the items below.
    Value replace = Value::object();
    replace.add(QStringLiteral("avlerNr"), Value::string(QStringLiteral("avlernr")));
    replace.add(QStringLiteral("name"), Value::string(QStringLiteral("udstillernavn")));
    replace.add(QStringLiteral("email"), Value::string(QStringLiteral("udstilleremail")));
    doc.add(QStringLiteral("replaceItems"), std::move(replace));
    Value list = Value::array();
    list.reserve(std::size_t(recipients.size()));
    for (const EmailRecipient& r : recipients) {
        Value item = Value::object();
        item.add(QStringLiteral("avlerNr"), number(r.avlernr));
        item.add(QStringLiteral("name"), Value::string(r.name));
        item.add(QStringLiteral("email"), Value::string(r.email));
        list.append(std::move(item));
    }
    doc.add(QStringLiteral("recipients"), std::move(list));
    return doc;
}

namespace {

// Failures of the transfer after which the request may have reached the herd book: a time-out, a connection
// that broke off, an answer cut short. The web client names libcurl's code in its text.
bool mayHaveArrived(const QString& failure)
{
    // The number is taken from a text such as "(curl 28: ..."; a text without that form counts as
    // not arrived. If the web client's wording changed, time-outs would be reported as refused and
    // the user could send twice.
    static const QRegularExpression code(QStringLiteral("\\(curl (\\d+):"));
    const QRegularExpressionMatch m = code.match(failure);
    if (!m.hasMatch())
        return false;
    switch (m.captured(1).toInt()) {
    case 16: // HTTP/2 framing
    case 18: // partial file
    case 23: // the answer stopped for its size: the request had gone
    case 28: // time-out
    case 42: // stopped by the user ("Annuller") while it ran
    case 52: // nothing came back
    case 55: // sending failed
    case 56: // receiving failed
    case 92: // HTTP/2 stream
        return true;
    // Codes such as 6 (host not resolved) and 7 (no connection) mean that the request never left.
    default: return false;
    }
}

} // namespace

// Sorts the transfer into Sent, Refused or Unknown and leaves the dialogs to the caller. A
// negative result is the failure case; reason then says why, and on Sent it holds at most a
// remark.
EmailSendResult sendEmailRequest(Web::WebClient& client, const Json::Value& request)
{
    const QString host = Exchange::herdBookHost();
    QString answer;
    EmailSendResult r;
    r.result = HerdBook::SendEmails(client, request, &answer);
    if (r.result < 0) {
        r.reason = Exchange::webFailureReason(QStringLiteral("Intet svar fra ") + host + QLatin1Char('.'));
        // A gateway that gave up waiting (502, 504) passed the request on first: the herd book may have sent.
        const bool gateway = Web::LastHttpStatus == 502 || Web::LastHttpStatus == 504;
        // The last status and error live in the Web namespace, so they must be read before another
        // request replaces them. Unknown is chosen as soon as the mails may have gone, since
        // Refused tells the user that nothing was sent.
        r.outcome = gateway || mayHaveArrived(Web::LastWebError) ? EmailOutcome::Unknown : EmailOutcome::Refused;
        return r;
    }
    // The status is the answer: any 2xx took the mails. A body that says otherwise is shown, not believed.
    r.outcome = EmailOutcome::Sent;
    const std::optional<Json::Value> document = Json::parse(answer.toUtf8());
    const Json::Value* status = document && document->isObject() ? document->member(QStringLiteral("status")) : nullptr;
    // Objects and arrays are passed over, since only simple values have a text to compare. A
    // status "error" with the message "x" gives a remark ending in "error": x, while "OK" in upper
    // or lower case gives none.
    if (status && (status->isString() || status->isNumber() || status->isBoolean()) &&
        status->text().compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) {
        const Json::Value* message = document->member(QStringLiteral("message"));
        // The quoted words come from the server and end up in a dialog, so they pass through the
        // client's withoutSecrets first.
        r.reason = client.withoutSecrets(
            QStringLiteral("Bemærk: svaret fra ") + host + QStringLiteral(" sagde \"") +
            (status->isBoolean() ? QString::fromLatin1(status->kind() == Json::Value::Kind::True ? "true" : "false")
                                 : status->text()) +
            QStringLiteral("\"") +
            (message && message->isString() ? QStringLiteral(": ") + message->text() : QString()) + QLatin1Char('.'));
    }
    return r;
}

namespace {

// The exhibitors the herd book got without an address, named so that the organiser can reach them otherwise.
QString addressNotes(const QList<EmailRecipient>& recipients)
{
    // Limits the message box: with 27 such exhibitors 25 are named and the last line says that 2
    // more follow. The count runs on past the limit for that line.
    constexpr int kNamed = 25;
    const auto section = [&](EmailRecipient::Address kind, const QString& heading) {
        QStringList names;
        int count = 0;
        for (const EmailRecipient& r : recipients) {
            if (r.address != kind)
                continue;
            if (++count <= kNamed) {
                // emailRecipient joins the two names with a blank, so two empty names give one
                // blank and not an empty text; hence the trim.
                const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("(uden navn)") : r.name.trimmed();
                names << QStringLiteral("  ") + name +
                             (r.avlernr.isNull()
                                  ? QString()
                                  : QStringLiteral(" (avlernr ") + r.avlernr.toString() + QLatin1Char(')'));
            }
        }
        if (count == 0)
            return QString();
        if (count > kNamed)
            names << QStringLiteral("  … og ") + QString::number(count - kNamed) + QStringLiteral(" flere");
        return kLineBreak + heading + kLineBreak + names.join(kLineBreak);
    };
    return section(EmailRecipient::Address::Unusable,
                   QStringLiteral("Disse udstillere har en e-mail-adresse, der ikke kan bruges, og får ingen mail:")) +
           section(EmailRecipient::Address::Missing,
                   QStringLiteral("Disse udstillere har ingen e-mail-adresse og får ingen mail:"));
}

} // namespace

// Nothing here remembers an earlier send, so the caller must pass askFirst after one that ended as
// Unknown. Anything but yes returns before data is read or a client is made. A client passed in
// stays the caller's; without one a client is made for this call alone.
EmailSendResult sendParticipantEmail(TdmMain& dm, const QString& subjectMemo, const QString& textMemo, bool askFirst,
                                     Web::WebClient* client)
{
    const QString host = Exchange::herdBookHost();
    if (askFirst && Dialogs::MessageDialog(QStringLiteral("Den sidste afsendelse fik intet sikkert svar fra ") + host +
                                               QStringLiteral(", så e-mails kan allerede være sendt til deltagerne.") +
                                               kLineBreak + QStringLiteral("Vil du sende dem igen?"),
                                           Dialogs::mtConfirmation) != Dialogs::mrYes)
        return {};

    const EmailShowFacts facts = emailShowFacts(dm);
    const QList<EmailRecipient> recipients = emailRecipients(dm);
    const QVariant stambogId = dm.cdsSkue.isEmpty() ? QVariant() : dm.cdsSkue.field(Col::Skue::StambogID).value();
    const Json::Value request = emailRequest(emailSubject(subjectMemo, facts),
                                             emailHtml(emailBodyLines(textMemo, facts)), stambogId, recipients);

    std::unique_ptr<Web::WebClient> own;
    if (!client) {
        own = Web::CreateWebClient();
        client = own.get();
    }
    const EmailSendResult r = sendEmailRequest(*client, request);
    const QString notes = addressNotes(recipients);
    const QString result = QStringLiteral(" [") + QString::number(r.result) + QLatin1Char(']');
    switch (r.outcome) {
    case EmailOutcome::Sent:
        Exchange::advanceStep(dm, 7);
        Dialogs::ShowInformationMessage(QStringLiteral("e-mails afsendt") + result + kLineBreak + Web::LastWebError +
                                        (r.reason.isEmpty() ? QString() : kLineBreak + r.reason) + notes);
        break;
    case EmailOutcome::Refused:
        // Recorded as done, the step would close the menu's entry on mails that never went out.
        Dialogs::MessageDialog(QStringLiteral("E-mails blev ikke afsendt") + result + kLineBreak + r.reason + notes,
                               Dialogs::mtWarning);
        break;
    // The step is not advanced here either, so the send can be repeated; the text asks the user to
    // find out first whether the mails came.
    case EmailOutcome::Unknown:
        Dialogs::MessageDialog(QStringLiteral("Det er uvist, om e-mails blev afsendt") + result + kLineBreak +
                                   r.reason + kLineBreak + QStringLiteral("De kan være nået frem til ") + host +
                                   QStringLiteral(" og sendt til deltagerne. Spørg en deltager, om mailen er "
                                                  "kommet, før du sender igen.") +
                                   notes,
                               Dialogs::mtWarning);
        break;
    case EmailOutcome::Stopped: break;
    }
    return r;
}

} // namespace Gobelinox::Entries

#pragma once

#include "exchange/Json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class TdmMain;

namespace Gobelinox::Web {
class WebClient;
}

// The e-mail to the exhibitors: one subject and one HTML body with the show's details filled in, handed with the
// list of recipients to the herd book, which fills in each recipient's own details and sends the mails.
namespace Gobelinox::Entries {

// The texts the tab starts with. Between them they hold every placeholder the system or the herd book fills.
QString defaultEmailSubject();
QString defaultEmailText();

// The show's details that the system fills in. A null date or time stays null and fills "".
struct EmailShowFacts
{
    QString skue;      // NavnPaaSkue
    QString forening;  // the club's name
    QString sted;      // the show's place (field Skue)
    QString ansvarlig; // WebAnsvarlig
    QDate fraDato, tilDato, aflevDato;
    QTime aflevFraKl, aflevTilKl;
};

EmailShowFacts emailShowFacts(TdmMain& dm);

// Every occurrence of the seven system placeholders (case-sensitive) replaced in one pass: a filled-in value is
// never searched again, so a show named "[sted]" stays so. Other bracketed words are left for the herd book.
QString fillPlaceholders(const QString& text, const EmailShowFacts& facts);

// What "[periode]", "[ankomsttid]" and "[ankomstdato]" become.
QString periodText(const QDate& from, const QDate& to);
QString arrivalTimeText(const QTime& from, const QTime& to);

// "&", "<", ">" and the double quote as HTML writes them.
QString escapeHtml(const QString& text);

// The body's lines filled, escaped and each followed by "<br />"; a final line break ends the last line and
// does not make another.
QString emailBodyLines(const QString& memoText, const EmailShowFacts& facts);
// The whole HTML document around those lines.
QString emailHtml(const QString& bodyLines);
// The subject on one line: the typed text escaped, then filled with the show's values as they are.
QString emailSubject(const QString& memoText, const EmailShowFacts& facts);

// One exhibitor as the herd book gets it. An address that could not be a single address goes as "", as a
// missing one does, so that the herd book never mails a stranger or a list of people; the closing message
// names those exhibitors.
struct EmailRecipient
{
    QVariant avlernr; // null without a breeder number
    QString name;     // Fornavn, a blank, Efternavn, without control characters, "<" and ">"
    QString email;    // "" when missing or unusable
    enum class Address
    {
        Usable,
        Missing,
        Unusable,
    } address = Address::Usable;
};

// Whether the text can go to the herd book as one address: exactly one "@" with text on both sides, and no
// blank, control character, "," or ";".
bool usableEmailAddress(const QString& address);
EmailRecipient emailRecipient(const QVariant& avlernr, const QString& fornavn, const QString& efternavn,
                              const QString& email);
// Every exhibitor of the show, in the exhibitor list's order (last name, first name, postcode, address).
QList<EmailRecipient> emailRecipients(TdmMain& dm);

// The request document: "subject", "body", "skueId", "replaceItems", "recipients", in this order.
Json::Value emailRequest(const QString& subject, const QString& body, const QVariant& stambogId,
                         const QList<EmailRecipient>& recipients);

// How a send ended, as far as this side can know.
enum class EmailOutcome
{
    Sent,    // the herd book answered with a 2xx status: it took the mails
    Refused, // the herd book answered with another status, or was never reached: nothing went out
    Unknown, // no usable answer (time-out, dropped connection, an answer cut short, a gateway's 502 or 504): the
             // mails may have gone
    Stopped, // nothing was sent (a question answered no)
};

// What a send gives back, for the closing message. `result` is the HTTP status, or -1 when no answer came.
struct EmailSendResult
{
    EmailOutcome outcome = EmailOutcome::Stopped;
    int result = -1;
    QString reason; // LastWebError, or, after a send, what the answer's body said against it
};

// Sends the request once with SendEmails on `client` and decides the outcome; never resends.
EmailSendResult sendEmailRequest(Web::WebClient& client, const Json::Value& request);

// The whole press of "[3.1]  &Email nu": composes the texts from the two memos, sends them to every exhibitor of
// the open show on `client` (a client of the settings when null), moves the step from 6 to 7 only when the herd
// book took them, and shows the closing message. `askFirst`: the last press in this window ended without a
// usable answer, so the mails may already be out; the user is asked before anything is sent again.
EmailSendResult sendParticipantEmail(TdmMain& dm, const QString& subjectMemo, const QString& textMemo, bool askFirst,
                                     Web::WebClient* client = nullptr);

} // namespace Gobelinox::Entries

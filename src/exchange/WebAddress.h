#pragma once

#include <QString>
#include <optional>

// The addresses the web client reaches. They come from settings a user can edit, so each is checked before a
// byte goes out: a typing error must not send the password in the clear or to another machine.
namespace Gobelinox::Web {

// A base address as the operations append their paths to it: https, a host, no user name or password, no query
// or fragment, and a path that ends with "/" (added when missing). Anything else: nothing, and `error` gets a
// Danish text naming the setting. The text never repeats a password the address may hold.
std::optional<QString> checkedBaseUrl(const QString& text, const QString& settingName, QString* error = nullptr);

// The host name of an address (as the windows name the services), without port.
QString hostOf(const QString& url);

// An address as a message may show it: without a user part (user name and password), also when the address is
// no valid one.
QString shownAddress(const QString& url);

// A text as one path segment: every byte that is not a letter, digit, "-", ".", "_" or "~" percent-encoded, so a
// "/" or "?" in it cannot reach another path. "", "." and ".." name no segment of their own: nothing, and
// `error` gets a Danish text.
std::optional<QString> pathSegment(const QString& text, QString* error = nullptr);

// The body of a login form: name=value pairs percent-encoded as a form, joined by "&".
QByteArray formEncode(const QList<std::pair<QString, QString>>& pairs);

// Whether two https addresses reach the same server (scheme, host and port), which is where credentials and
// cookies may go.
bool sameOrigin(const QString& a, const QString& b);

} // namespace Gobelinox::Web

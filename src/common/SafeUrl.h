#pragma once

#include <QString>
#include <QUrl>

namespace Gobelinox {

// Addresses from settings and the club record are opened only when they are web pages or e-mail addresses,
// never files or programs. An e-mail address is a plain "mailto:" address, without query or fragment.
bool isOpenableAddress(const QUrl& url);
// A club's e-mail address as typed ("a@b.dk") becomes a mailto: address; a home page without a scheme gets
// "https://". Returns an invalid URL for anything that must not be opened.
QUrl openableAddress(const QString& text);

} // namespace Gobelinox

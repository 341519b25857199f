#pragma once

#include <QString>

// Column names of the tables, named once: a typo here fails to compile where a string literal would fail only
// when its path runs. Added table by table as code is touched.
namespace Gobelinox::Data::Col {

inline const QString Uniquekey = QStringLiteral("Uniquekey");

// "Skue": the show record.
namespace Skue {
inline const QString Skue = QStringLiteral("Skue");
inline const QString FraDato = QStringLiteral("FraDato");
inline const QString TilDato = QStringLiteral("TilDato");
inline const QString AflevDato = QStringLiteral("AflevDato");
inline const QString AflevFraKl = QStringLiteral("AflevFraKl");
inline const QString AflevTilKl = QStringLiteral("AflevTilKl");
inline const QString StambogID = QStringLiteral("StambogID");
inline const QString WebForkortelse = QStringLiteral("WebForkortelse");
} // namespace Skue

// "Forening": the organising club.
namespace Forening {
inline const QString Logo = QStringLiteral("Logo");
} // namespace Forening

} // namespace Gobelinox::Data::Col

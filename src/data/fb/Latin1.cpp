/*
 * Converts between QString and the Latin-1 bytes the database stores, refusing text that does not
 * fit instead of replacing characters. encode() scans first and converts only when nothing is out
 * of range; otherwise it throws a message naming the field, or quoting the text when no field name
 * is given.
 */
#include "data/fb/Latin1.h"

#include "common/Errors.h"

#include <QList>

namespace Gobelinox::Fb::Latin1 {

qsizetype firstUnencodable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() > 0xFF)
            return i;
    }
    return -1;
}

QByteArray encode(const QString& text, const QString& fieldName)
{
    const qsizetype bad = firstUnencodable(text);
    if (bad < 0)
        return text.toLatin1();

    // Show the whole character, also when it is a surrogate pair.
    const qsizetype length = (text.at(bad).isHighSurrogate() && bad + 1 < text.size()) ? 2 : 1;
    const QString character = text.mid(bad, length);
    // The hex code is padded to four digits, so 0x100 shows as "U+0100".
    const QString code =
        QStringLiteral("U+%1").arg(QString::number(character.toUcs4().value(0), 16).toUpper(), 4, QLatin1Char('0'));
    QString where;
    if (!fieldName.isEmpty()) {
        where = QStringLiteral("Feltet \"%1\"").arg(fieldName);
    } else {
        const QString shown = text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
        where = QStringLiteral("Teksten \"%1\"").arg(shown);
    }
    // Passing all three strings in one arg() call keeps a "%2" inside the user's text from being
    // taken as a marker.
    throw Gobelinox::Error(QStringLiteral("%1 indeholder tegnet \"%2\" (%3), som databasen ikke kan gemme.\r\n"
                                          "Kun danske og vesteuropæiske bogstaver (Latin-1) kan bruges. "
                                          "Ret teksten og prøv igen.")
                               .arg(where, character, code));
}

QString decode(const char* data, qsizetype size) { return QString::fromLatin1(data, size); }

} // namespace Gobelinox::Fb::Latin1

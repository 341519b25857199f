#include "entries/TextFileLines.h"

#include "common/Cp1252.h"
#include "common/Errors.h"

#include <QFile>
#include <QStringDecoder>

namespace Gobelinox::Entries {
namespace {
bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char c : mark) {
        if (static_cast<unsigned char>(bytes.at(i++)) != c)
            return false;
    }
    return true;
}

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
} // namespace

QStringList decodeTextLines(const QByteArray& bytes)
{
    QString text;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = decodeWith(QStringConverter::Utf8, bytes.mid(3));
    else if (startsWith(bytes, {0xFF, 0xFE}))
        text = decodeWith(QStringConverter::Utf16LE, bytes.mid(2));
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = decodeWith(QStringConverter::Utf16BE, bytes.mid(2));
    else
        text = Codec::decodeCp1252(bytes);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < length)
        lines << text.mid(start);
    return lines;
}

QStringList readTextFileLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Filen \"%1\" kan ikke læses: %2").arg(fileName, file.errorString()));
    return decodeTextLines(file.readAll());
}

} // namespace Gobelinox::Entries

/*
 * Turns the bytes of a text file into a list of lines. decodeTextLines settles the encoding first,
 * by byte-order mark, then by the test in looksLikeUtf8, with Windows-1252 as the fallback, and
 * then cuts the text at its breaks. readTextFileLines loads the whole file and hands it over.
 */
#include "entries/TextFileLines.h"

#include "common/Cp1252.h"
#include "common/Errors.h"

#include <QFile>
#include <QStringDecoder>

namespace Gobelinox::Entries {
namespace {
bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    // A file shorter than the mark cannot carry it, and at() below must stay within the bytes.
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

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) with at
// least one character beyond ASCII. A Windows-1252 text with letters such as æ, ø or å almost never is.
bool looksLikeUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // Stays false for plain ASCII, which then goes to the Windows-1252 decoder and gives the same
    // text there.
    bool multiByte = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        // C0 and C1 are left out because they could only begin overlong forms. Example: "året" in
        // Windows-1252 is E5 72 65 74; E5 asks for three bytes, but 72 lies below 80, so the
        // answer is false.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so a sequence cut off at the end is refused without reading
        // past the buffer.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        multiByte = true;
        i += length;
    }
    return multiByte;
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
    else if (looksLikeUtf8(bytes))
        text = decodeWith(QStringConverter::Utf8, bytes);
    else
        text = Codec::decodeCp1252(bytes);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // Two breaks in a row give an empty line: "a\n\nb" becomes "a", "" and "b".
        lines << text.mid(start, i - start);
        // Skips the LF of a CR LF pair, which would otherwise count as a second break.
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

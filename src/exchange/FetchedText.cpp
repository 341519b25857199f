/*
 * Fits fetched Unicode text into Latin-1 database columns and keeps a list of the places where
 * that changed something. The fit overloads lead to latin1Fitted, which replaces characters first
 * and cuts afterwards. When its result differs from the input, a line naming record and column is
 * remembered once. The list and the set of known lines grow together in remember, so report can
 * print the changes in the order they first came.
 */
#include "exchange/FetchedText.h"

namespace Gobelinox::Exchange {

namespace {

// The plain forms of the punctuation word processors and phones put in for the typed one.
QString plainForm(char32_t c)
{
    switch (c) {
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x201A: // ‚
    case 0x201B: // ‛
    case 0x2032: // ′
        return QStringLiteral("'");
    case 0x201C: // “
    case 0x201D: // ”
    case 0x201E: // „
    case 0x201F: // ‟
    case 0x2033: // ″
        return QStringLiteral("\"");
    case 0x2010: // ‐
    case 0x2011: // non-breaking hyphen
    case 0x2012: // ‒
    case 0x2013: // –
    case 0x2014: // —
    case 0x2015: // ―
    case 0x2212: // minus sign
        return QStringLiteral("-");
    case 0x2026: // …
        return QStringLiteral("...");
    default: return QString();
    }
}

} // namespace

QString latin1Fitted(const QString& text, int size)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Latin-1 is the first 256 code points of Unicode, so æ, ø and å pass untouched.
        if (ch.unicode() <= 0xFF) {
            out += ch;
            continue;
        }
        char32_t code = ch.unicode();
        // Both halves of a pair are consumed here, so an emoji gives one "?". A lone surrogate
        // keeps its own value and also ends as "?".
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ch, text.at(i + 1));
            ++i;
        }
        const QString plain = plainForm(code);
        out += plain.isEmpty() ? QStringLiteral("?") : plain;
    }
    // The cut must follow the replacing, since an ellipsis grows to three characters: "abc…"
    // becomes "abc..." and with size 5 ends as "abc..".
    if (size > 0 && out.size() > size)
        out.truncate(size);
    return out;
}

QString FittedTexts::fit(const QString& record, const Data::FieldDef& column, const QString& text)
{
    if (text.isEmpty())
        return text;
    // For other column types 0 means no cut; characters are still replaced.
    const int size = column.type == Data::FieldType::String ? column.size : 0;
    const QString fitted = latin1Fitted(text, size);
    if (fitted != text)
        note(record, column);
    return fitted;
}

void FittedTexts::note(const QString& record, const Data::FieldDef& column)
{
    remember(record + QStringLiteral(": ") + column.displayLabel());
}

void FittedTexts::add(const FittedTexts& other)
{
    for (const QString& line : other.m_changes)
        remember(line);
}

void FittedTexts::remember(const QString& line)
{
    if (!m_known.contains(line)) {
        m_known.insert(line);
        m_changes << line;
    }
}

QVariant FittedTexts::fit(const QString& record, const Data::FieldDef& column, const QVariant& value)
{
    // Numbers, dates and nulls keep their type because they never reach toString.
    if (!value.isValid() || value.metaType().id() != QMetaType::QString || !Data::isTextField(column.type) ||
        column.type == Data::FieldType::Boolean)
        return value;
    return fit(record, column, value.toString());
}

QString FittedTexts::report() const
{
    if (m_changes.isEmpty())
        return QString();
    QStringList lines;
    lines << QStringLiteral("Disse hentede tekster er tilpasset, så databasen kan gemme dem (typografiske tegn "
                            "gjort almindelige, andre tegn uden for Latin-1 gjort til \"?\", for lange tekster "
                            "afkortet):");
    // With 30 changes, 25 are listed and the last line counts the other 5.
    for (int i = 0; i < m_changes.size() && i < kListed; ++i)
        lines << m_changes[i];
    if (m_changes.size() > kListed)
        lines << QStringLiteral("… og %1 flere").arg(m_changes.size() - kListed);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace Gobelinox::Exchange

#include "entries/FieldSplitter.h"

namespace Gobelinox::Entries {

QString FieldSplitter::next()
{
    const qsizetype length = m_line.size();
    if (m_pos > length)
        return QString();
    const qsizetype start = m_pos;
    qsizetype i = start;
    // Outside quotes: the field ends at the separator; a quote preceded only by spaces opens a quoted field.
    for (; i < length; ++i) {
        const QChar c = m_line.at(i);
        if (c == m_separator) {
            m_pos = i + 1;
            return m_line.mid(start, i - start);
        }
        if (c == m_quote) {
            bool onlySpaces = true;
            for (qsizetype k = start; k < i && onlySpaces; ++k)
                onlySpaces = m_line.at(k) == QLatin1Char(' ');
            if (onlySpaces)
                break;
        }
    }
    if (i >= length) {
        m_pos = length + 1;
        return m_line.mid(start);
    }
    // Inside quotes: only a quote followed by the separator or the end of the line closes the field, so a
    // doubled quote stays doubled in the value.
    const qsizetype valueStart = i + 1;
    for (qsizetype k = valueStart; k < length; ++k) {
        if (m_line.at(k) != m_quote)
            continue;
        if (k + 1 == length || m_line.at(k + 1) == m_separator) {
            m_pos = k + 2;
            return m_line.mid(valueStart, k - valueStart);
        }
    }
    // Never closed: the raw text of the field, its opening quote included.
    m_pos = length + 1;
    return m_line.mid(start);
}

QStringList splitFields(const QString& line, int count, QChar separator, QChar quote)
{
    FieldSplitter splitter(line, separator, quote);
    QStringList fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields << splitter.next();
    return fields;
}

} // namespace Gobelinox::Entries

#pragma once

#include <QString>
#include <QStringList>

namespace Gobelinox::Entries {

// Reads the fields of a ";"-separated line one at a time, with double-quote quoting as spreadsheets write it.
// A quote opens a field at its start, also after leading spaces; inside, separators are ordinary characters
// and the field ends at a quote that is followed by the separator or the end of the line. A field whose quote
// never closes keeps its raw text. Values are not trimmed; fields missing at the end of a line are empty.
class FieldSplitter
{
public:
    explicit FieldSplitter(const QString& line, QChar separator = QLatin1Char(';'), QChar quote = QLatin1Char('"'))
        : m_line(line), m_separator(separator), m_quote(quote)
    {
    }

    QString next();
    bool atEnd() const { return m_pos > m_line.size(); }

private:
    QString m_line;
    QChar m_separator;
    QChar m_quote;
    qsizetype m_pos = 0;
};

// The first count fields of a line.
QStringList splitFields(const QString& line, int count, QChar separator = QLatin1Char(';'),
                        QChar quote = QLatin1Char('"'));

} // namespace Gobelinox::Entries

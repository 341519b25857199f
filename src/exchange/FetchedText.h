#pragma once

#include "data/dataset/FieldDef.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Text that a web service sent, made fit for our databases. The services speak Unicode and know nothing of our
// column sizes: one typographic apostrophe or a long title must not stop a take-over on the show day. What is
// typed keeps its refusal; only fetched text is changed, and every change is reported.
namespace Gobelinox::Exchange {

// The text as Latin-1 can hold it: typographic quotes, dashes and the ellipsis in their plain form, every other
// character outside Latin-1 (a surrogate pair counts as one) as "?", then cut to `size` characters (0: no limit).
QString latin1Fitted(const QString& text, int size = 0);

// Collects where fetched texts had to be changed to be stored.
class FittedTexts
{
public:
    // The text fitted for the column (its size when it is a text of limited length); a change is remembered as
    // `record` and the column's label. A null or empty text is given back unchanged.
    QString fit(const QString& record, const Data::FieldDef& column, const QString& text);
    QVariant fit(const QString& record, const Data::FieldDef& column, const QVariant& value);
    // Remembers a change made by the caller (a text cut further to leave room for what the rules add).
    void note(const QString& record, const Data::FieldDef& column);
    // Takes over the changes another collection remembered.
    void add(const FittedTexts& other);

    bool isEmpty() const { return m_changes.isEmpty(); }
    int count() const { return int(m_changes.size()); }
    const QStringList& changes() const { return m_changes; }

    // The lines for the closing message: a heading, at most 25 "record: field" lines, then "… og N flere".
    // Empty when nothing was changed.
    QString report() const;

    static constexpr int kListed = 25;

private:
    void remember(const QString& line);

    QStringList m_changes; // each record and field once, in the order they were changed
    QSet<QString> m_known;
};

} // namespace Gobelinox::Exchange

/*
 * Cuts an SQL script into statements in one pass over its characters, then runs them in order in
 * the caller's transaction. Commit and rollback are carried out on the transaction object;
 * everything else is prepared and executed as a statement.
 */
#include "data/fb/FbScript.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QRegularExpression>

namespace Gobelinox::Fb {

QStringList splitScript(const QString& script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays part of the literal.
            current += c;
            // Ends with the index on the closing quote. In 'it''s; ok' the doubled quote is copied
            // whole, so the semicolon still counts as text.
            for (++i; i < n; ++i) {
                current += script.at(i);
                if (script.at(i) == c) {
                    if (i + 1 < n && script.at(i + 1) == c) {
                        current += script.at(++i);
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            // The line break stands in for the comment and keeps the words around it apart.
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            // Leaves the index on the final slash for the loop to step past. An unclosed comment
            // swallows the rest of the script.
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            flush();
        } else {
            current += c;
        }
    }
    // The last statement needs no semicolon.
    flush();
    return statements;
}

void runScript(Transaction& transaction, const QString& script)
{
    // Anchored at both ends, so "COMMIT RETAIN" does not match and goes to the server.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : splitScript(script)) {
        if (commit.match(statement).hasMatch())
            transaction.commit();
        else if (rollback.match(statement).hasMatch())
            transaction.rollback();
        else
            Statement::exec(transaction, statement);
    }
}

} // namespace Gobelinox::Fb

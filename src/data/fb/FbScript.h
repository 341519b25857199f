#pragma once

#include <QString>
#include <QStringList>

namespace Gobelinox::Fb {

class Transaction;

// Splits a script at ";" outside quoted texts ('...'), quoted names ("...") and comments (-- to the end of the
// line, /* ... */). Comments are dropped, statements are trimmed, empty statements are left out.
QStringList splitScript(const QString& script);

// Runs the statements of a script in the transaction (started on demand). A "COMMIT;" statement commits, so a
// schema change can be used by the statements after it; "ROLLBACK;" rolls back. The transaction is left as the
// last statement left it: the caller commits or rolls back. Fails at the first statement the server refuses.
void runScript(Transaction& transaction, const QString& script);

} // namespace Gobelinox::Fb

/*
 * Turns a failed Firebird status into an exception with the server's text, the SQL code and the
 * error codes; a status without errors passes silently.
 */
#include "data/fb/FbError.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QStringList>

namespace Gobelinox::Fb {

void checkStatus(Firebird::IStatus* status, const char* context)
{
    if (!(status->getState() & Firebird::IStatus::STATE_ERRORS))
        return;

    const ISC_STATUS* vector = status->getErrors();
    // Stays 0 when the vector does not begin with a Firebird code.
    const qint64 code = (vector[0] == isc_arg_gds) ? qint64(vector[1]) : 0;
    const int sqlCode = int(isc_sqlcode(vector));

    QList<qint64> codes;
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            codes << qint64(*p);
        // isc_arg_cstring carries a length and a pointer; every other argument kind one value
        p += (kind == isc_arg_cstring) ? 2 : 1;
    }

    QStringList lines;
    const ISC_STATUS* cursor = vector;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromLatin1(buffer);
    if (lines.isEmpty())
        lines << QString::fromLatin1(context);
    // The vector belongs to the status, so it is cleared only after everything has been copied
    // out.
    status->init();
    throw FbError(lines.join(QStringLiteral("\r\n")), code, sqlCode, codes);
}

} // namespace Gobelinox::Fb

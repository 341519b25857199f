#pragma once

#include "common/Errors.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Firebird {
class IStatus;
}

namespace Gobelinox::Fb {

// A failure reported by the database engine or server. The message is the server's own text, line by line,
// so that the user sees what Firebird said (a missing file, a wrong password, a refused statement).
class FbError : public Gobelinox::Error
{
public:
    FbError(const QString& message, qint64 errorCode, int sqlCode = 0, QList<qint64> codes = {})
        : Gobelinox::Error(message), m_errorCode(errorCode), m_sqlCode(sqlCode), m_codes(std::move(codes))
    {
    }

    // The first Firebird error code (isc_...), for callers that must tell failures apart.
    qint64 errorCode() const { return m_errorCode; }
    int sqlCode() const { return m_sqlCode; }
    // Whether the code occurs anywhere in the server's list (the first one is often a generic I/O error).
    bool hasCode(qint64 code) const { return m_codes.contains(code); }

private:
    qint64 m_errorCode;
    int m_sqlCode;
    QList<qint64> m_codes;
};

// Throws FbError when the status holds an error; the context line is put in front only when the server gave no
// text of its own.
void checkStatus(Firebird::IStatus* status, const char* context);

} // namespace Gobelinox::Fb

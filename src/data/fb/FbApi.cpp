#include "data/fb/FbApi.h"

namespace Gobelinox::Fb::Api {

Firebird::IMaster* master()
{
    static Firebird::IMaster* instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Firebird::IProvider* provider()
{
    // The dispatcher picks the provider by the database name: a plain path goes to the embedded engine, a
    // server-qualified name to the remote provider. One instance for the process is enough.
    static Firebird::IProvider* instance = master()->getDispatcher();
    return instance;
}

Xpb::Xpb(unsigned kind)
{
    Status status;
    m_builder = util()->getXpbBuilder(&status, kind, nullptr, 0);
    status.check("getXpbBuilder");
}

void Xpb::tag(unsigned char tag)
{
    Status status;
    m_builder->insertTag(&status, tag);
    status.check("insertTag");
}

void Xpb::string(unsigned char tag, const QByteArray& value)
{
    Status status;
    m_builder->insertBytes(&status, tag, value.constData(), unsigned(value.size()));
    status.check("insertBytes");
}

void Xpb::integer(unsigned char tag, int value)
{
    Status status;
    m_builder->insertInt(&status, tag, value);
    status.check("insertInt");
}

unsigned Xpb::length()
{
    Status status;
    const unsigned result = m_builder->getBufferLength(&status);
    status.check("getBufferLength");
    return result;
}

const unsigned char* Xpb::buffer()
{
    Status status;
    const unsigned char* result = m_builder->getBuffer(&status);
    status.check("getBuffer");
    return result;
}

} // namespace Gobelinox::Fb::Api

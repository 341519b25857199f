#pragma once

// Internal to the client layer: the Firebird master interface and a status object per call.

#include "data/fb/FbError.h"

#include <firebird/Interface.h>

namespace Gobelinox::Fb::Api {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Character set number of ISO8859_1 (RDB$CHARACTER_SETS).
constexpr int Latin1CharSet = 21;
constexpr unsigned SqlDialect = 3;

class Status
{
public:
    Status() : m_raw(master()->getStatus()), m_wrapper(m_raw) {}
    ~Status() { m_raw->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    void check(const char* context) { checkStatus(m_raw, context); }
    bool failed() const { return m_raw->getState() & Firebird::IStatus::STATE_ERRORS; }

private:
    Firebird::IStatus* m_raw;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Releases a reference-counted Firebird interface on scope exit.
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset(T* p = nullptr)
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }
    T* take()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

// XPB builders are disposed, not released.
class Xpb
{
public:
    explicit Xpb(unsigned kind);
    ~Xpb() { m_builder->dispose(); }
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;
    void tag(unsigned char tag);
    void string(unsigned char tag, const QByteArray& value);
    void integer(unsigned char tag, int value);
    unsigned length();
    const unsigned char* buffer();

private:
    Firebird::IXpbBuilder* m_builder = nullptr;
};

} // namespace Gobelinox::Fb::Api

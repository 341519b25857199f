#include "common/HexText.h"
#include "common/StoredSecret.h"

#include "FuzzCheck.h"
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

using namespace Gobelinox;

// A fixed key in a folder of the fuzzer's own, so that a sealed seed opens and no real key is touched.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/skue-fuzz-storedsecret");
    QDir().mkpath(folder);
    const QString keyFile = folder + QStringLiteral("/secret.key");
    QFile key(keyFile);
    if (key.open(QIODevice::WriteOnly))
        key.write(QByteArray(32, '\x5A'));
    key.close();
    Secrets::setSecretKeyFile(keyFile);
    return 0;
}

// Any stored text gives a password or an empty one with *ok false, never a fault. The legacy form is read four
// characters at a time; the protected form opens only what was sealed with the key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool ok = false;
    const QString password = Secrets::unprotectSecret(stored, &ok);
    if (Secrets::isProtectedForm(stored)) {
        FUZZ_CHECK(ok || password.isEmpty(), stored);
    } else {
        FUZZ_CHECK(ok && password == StrUtils::DecodeHexText(stored), stored);
        FUZZ_CHECK(password.size() == (stored.size() + 3) / 4, stored);
    }

    // Whatever the user types as a password survives both forms.
    FUZZ_CHECK(StrUtils::DecodeHexText(StrUtils::EncodeHexText(stored)) == stored, stored);
    const QString sealed = Secrets::protectSecret(stored);
    FUZZ_CHECK(stored.isEmpty() || Secrets::isProtectedForm(sealed), sealed);
    FUZZ_CHECK(Secrets::unprotectSecret(sealed, &ok) == stored && ok, sealed);
    return 0;
}

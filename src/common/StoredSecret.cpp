#include "common/StoredSecret.h"

#include "common/Errors.h"
#include "common/HexText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace Gobelinox::Secrets {
namespace {

const QString kMarker = QStringLiteral("aesgcm1:");
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

QString& keyFileOverride()
{
    static QString path;
    return path;
}

QByteArray loadOrCreateKey()
{
    const QString path = secretKeyFile();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray key = existing.readAll();
        if (key.size() == kKeySize)
            return key;
    }
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        throw Error(QStringLiteral("Kunne ikke lave en nøgle til at beskytte kodeordet."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Kan ikke gemme nøglefilen %1: %2").arg(path, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key);
    if (!file.commit())
        throw Error(QStringLiteral("Kan ikke gemme nøglefilen %1: %2").arg(path, file.errorString()));
    return key;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

QString secretKeyFile()
{
    if (!keyFileOverride().isEmpty())
        return keyFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/secret.key");
}

void setSecretKeyFile(const QString& path) { keyFileOverride() = path; }

bool isProtectedForm(const QString& stored) { return stored.startsWith(kMarker); }

QString protectSecret(const QString& secret)
{
    if (secret.isEmpty())
        return QString();
    const QByteArray key = loadOrCreateKey();
    const QByteArray plain = secret.toUtf8();
    QByteArray nonce(kNonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        throw Error(QStringLiteral("Kunne ikke beskytte kodeordet."));

    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);
    int len = 0;
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    if (!ok)
        throw Error(QStringLiteral("Kunne ikke beskytte kodeordet."));
    return kMarker + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString unprotectSecret(const QString& stored, bool* ok)
{
    if (ok)
        *ok = true;
    if (!isProtectedForm(stored))
        return StrUtils::DecodeHexText(stored);

    const QByteArray blob = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    QFile keyFile(secretKeyFile());
    QByteArray key;
    if (keyFile.open(QIODevice::ReadOnly))
        key = keyFile.readAll();
    if (blob.size() < kNonceSize + kTagSize || key.size() != kKeySize) {
        if (ok)
            *ok = false;
        return QString();
    }
    const QByteArray nonce = blob.left(kNonceSize);
    const QByteArray tag = blob.right(kTagSize);
    const QByteArray cipher = blob.mid(kNonceSize, blob.size() - kNonceSize - kTagSize);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    const bool opened =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<char*>(tag.constData())) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    if (!opened) {
        if (ok)
            *ok = false;
        return QString();
    }
    return QString::fromUtf8(plain);
}

} // namespace Gobelinox::Secrets

/*
 * Turns a password into the text that is stored for it, and back. Protecting tries the keyring
 * first and otherwise encrypts under the key file; opening picks the keyring, decryption or the
 * legacy decoder by the marker at the front. Keyring answers come through callbacks on the event
 * loop, so writing and deleting run that loop for a limited time. Opening a keyring value only
 * starts a read and leaves its record in the process-wide state, where awaitSecret collects it or
 * discardPendingSecret drops it.
 */
#include "common/StoredSecret.h"

#include "common/Errors.h"
#include "common/HexText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <qt6keychain/keychain.h>

namespace Gobelinox::Secrets {
namespace {

// Both markers hold characters that are not hexadecimal digits, so a legacy value can never be
// taken for a marked one. Values already stored are recognised by these exact texts.
const QString kMarker = QStringLiteral("aesgcm1:");
// The password is in the desktop keyring under this service and key; the settings file says only that.
const QString kKeyringMarker = QStringLiteral("keyring1:");
// Service and key together name the entry; with either changed, a password saved earlier is no
// longer found.
const QString kKeyringService = QStringLiteral("Skue");
const QString kKeyringKey = QStringLiteral("Stambog/Password");
// How long a write, and the first web action's wait for a read, may take: a keyring that does not answer in that
// time is treated as absent.
constexpr int kKeyringWriteMs = 3000;
// AES-256 takes a 32-byte key. Twelve bytes is the nonce length GCM uses by default, which is why
// no length is set on the contexts below.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

QString& keyFileOverride()
{
    static QString path;
    return path;
}

// Reuses the key while the file holds exactly kKeySize bytes, because a sealed text opens only
// under the key it was made with.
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
    // Narrowed before the key is written; commit then renames this same file into place.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key);
    // Also fails when the write above failed, so that result needs no check of its own.
    if (!file.commit())
        throw Error(QStringLiteral("Kan ikke gemme nøglefilen %1: %2").arg(path, file.errorString()));
    return key;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The desktop's keyring. No insecure fallback: where no keyring runs, QtKeychain would otherwise keep the password
// in a plain settings file, and the sealed form is better than that.
class DesktopKeyring : public Keyring
{
public:
    void write(const QString& key, const QString& secret, std::function<void(bool)> done) override
    {
        // The job has no owner here: with auto-delete it removes itself after it has finished.
        auto* job = new QKeychain::WritePasswordJob(kKeyringService);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(secret);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [done](QKeychain::Job* j) { done(j->error() == QKeychain::NoError); });
        job->start();
    }
    void read(const QString& key, std::function<void(std::optional<QString>)> done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(kKeyringService);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            // Every error, a missing entry included, reaches the caller as no password.
            if (j->error() == QKeychain::NoError)
                done(static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
            else
                done(std::nullopt);
        });
        job->start();
    }
    void remove(const QString& key, std::function<void(bool)> done) override
    {
        auto* job = new QKeychain::DeletePasswordJob(kKeyringService);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) {
            // A missing entry counts as success, since the aim is that none is left.
            done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
        });
        job->start();
    }
};

struct KeyringState
{
    // Tells "not decided yet" from "decided to have none"; the pointer is null in both cases.
    bool chosen = false;
    std::shared_ptr<Keyring> keyring;
    // The read started by unprotectSecret; shared with its callback, which may come after a wait gave up.
    struct Read
    {
        // Kept apart from secret, because an answer without a password is still an answer.
        bool done = false;
        std::optional<QString> secret;
    };
    std::shared_ptr<Read> pending;
};

KeyringState& state()
{
    static KeyringState s;
    return s;
}

// May return null. The state owns the object, so the pointer holds only until setKeyring replaces
// it.
Keyring* keyring()
{
    KeyringState& s = state();
    // Decided once there is an application to run the keyring's jobs; before that there is no keyring yet.
    if (!s.chosen && QCoreApplication::instance()) {
        s.chosen = true;
        if (!QStandardPaths::isTestModeEnabled())
            s.keyring = std::make_shared<DesktopKeyring>();
    }
    return s.keyring.get();
}

// Runs the event loop until `finished` or `maxMs` have passed; the keyring answers through that loop.
void waitFor(const std::function<bool()>& finished, int maxMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested first, so an answer already there costs no wait, and a maxMs of 0
    // runs no events.
    while (!finished() && clock.elapsed() < maxMs) {
        QEventLoop loop;
        // User input is held back so that no click can start another action in the middle of the
        // caller; timers and other events still run.
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents, 50);
    }
}

std::optional<QString> storeInKeyring(const QString& secret)
{
    Keyring* k = keyring();
    if (!k)
        return std::nullopt;
    // Shared with the callback, which may run after this function has returned. No value means no
    // answer yet, and below that counts the same as a refusal.
    auto result = std::make_shared<std::optional<bool>>();
    k->write(kKeyringKey, secret, [result](bool ok) { *result = ok; });
    waitFor([result] { return result->has_value(); }, kKeyringWriteMs);
    if (!result->value_or(false))
        return std::nullopt;
    return kKeyringMarker;
}

} // namespace

void setKeyring(std::shared_ptr<Keyring> keyring)
{
    KeyringState& s = state();
    // Marks the choice as made even for a null keyring, so that keyring() does not put the
    // desktop's in its place.
    s.chosen = true;
    s.keyring = std::move(keyring);
    // A read still under way belongs to the keyring just replaced.
    s.pending.reset();
}

bool isKeyringForm(const QString& stored) { return stored.startsWith(kKeyringMarker); }

bool secretPending() { return bool(state().pending); }

std::optional<QString> awaitSecret(int maxMs)
{
    // A copy of the pointer keeps the record alive if an event handled during the wait discards
    // the pending read.
    const std::shared_ptr<KeyringState::Read> read = state().pending;
    if (!read)
        return std::nullopt;
    waitFor([read] { return read->done; }, maxMs);
    // Cleared after a timeout too: a late answer then lands in a record nobody reads, and the next
    // call returns at once.
    state().pending.reset();
    return read->done ? read->secret : std::nullopt;
}

void discardPendingSecret() { state().pending.reset(); }

void forgetSecret()
{
    discardPendingSecret();
    Keyring* k = keyring();
    if (!k)
        return;
    // The outcome is not used; the wait only gives the deletion time to run through the event
    // loop.
    auto result = std::make_shared<std::optional<bool>>();
    k->remove(kKeyringKey, [result](bool ok) { *result = ok; });
    waitFor([result] { return result->has_value(); }, kKeyringWriteMs);
}

QString secretKeyFile()
{
    if (!keyFileOverride().isEmpty())
        return keyFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/secret.key");
}

// An empty path brings back the default location.
void setSecretKeyFile(const QString& path) { keyFileOverride() = path; }

bool isProtectedForm(const QString& stored) { return stored.startsWith(kMarker) || isKeyringForm(stored); }

QString protectSecret(const QString& secret)
{
    // While the keyring has not been heard from, the windows show an empty password: writing the settings then
    // must not throw away the one the keyring holds.
    if (secret.isEmpty())
        return secretPending() ? kKeyringMarker : QString();
    if (const std::optional<QString> marker = storeInKeyring(secret))
        return *marker;
    const QByteArray key = loadOrCreateKey();
    const QByteArray plain = secret.toUtf8();
    // A new nonce for each call: GCM loses its protection when one repeats under the same key. It
    // need not be secret and travels in the stored text, so the same password gives a different
    // text each time.
    QByteArray nonce(kNonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        throw Error(QStringLiteral("Kunne ikke beskytte kodeordet."));

    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM adds no padding, so the cipher text is exactly as long as the UTF-8 text.
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);
    int len = 0;
    // The first init picks the cipher, the second sets key and nonce. The tag can be fetched only
    // after the final step, and the first failure ends the chain.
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
    // Nonce, cipher text, tag, in the order unprotectSecret cuts them apart. "abc" gives 12 + 3 +
    // 16 = 31 bytes, which is 44 Base64 characters after the marker.
    return kMarker + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString unprotectSecret(const QString& stored, bool* ok)
{
    if (ok)
        *ok = true;
    if (isKeyringForm(stored)) {
        Keyring* k = keyring();
        if (!k) {
            if (ok)
                *ok = false;
            return QString();
        }
        auto read = std::make_shared<KeyringState::Read>();
        // Replaces an earlier read that was not collected; its callback still holds its own record
        // and cannot touch this one.
        state().pending = read;
        k->read(kKeyringKey, [read](std::optional<QString> secret) {
            read->secret = std::move(secret);
            read->done = true;
        });
        // Empty with *ok still true: the password is on its way, not lost.
        return QString();
    }
    // Text without a marker is taken as legacy, and *ok stays true whatever the decoder gives.
    if (!isProtectedForm(stored))
        return StrUtils::DecodeHexText(stored);

    const QByteArray blob = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    // Only read, never created here: a new key could not open an existing text.
    QFile keyFile(secretKeyFile());
    QByteArray key;
    if (keyFile.open(QIODevice::ReadOnly))
        key = keyFile.readAll();
    // The cuts below need at least 28 bytes, and OpenSSL reads 32 key bytes through a bare
    // pointer. A blob of exactly 28 bytes passes and has an empty cipher text.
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
    // The tag must be set before the final step, which compares it. A wrong key or a changed byte
    // fails there, so plain is used only when the whole chain succeeded.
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

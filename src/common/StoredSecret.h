#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The herd-book password as it is kept in the settings file: never in the clear. Where the desktop keyring answers,
// the password lives there and the settings file holds only a marker; otherwise it is sealed with AES-256-GCM under a
// random per-user key kept in a file only its owner can read. The stored text starts with a marker, so that the
// reader tells it from the legacy form (four hexadecimal digits per character), which is still read but never written.
namespace Gobelinox::Secrets {

// Gives the text to store: the keyring's marker when the keyring took the password (it is asked for a few seconds
// at most), else the sealed form.
QString protectSecret(const QString& secret);

// Gives the password behind a stored value, protected or legacy. *ok is false when a protected value cannot
// be opened (another user's, or a lost key); the result is then empty. For the keyring's marker the result is empty
// too: the keyring is read in the background, so that the program's start never waits for it (see awaitSecret).
QString unprotectSecret(const QString& stored, bool* ok = nullptr);

bool isProtectedForm(const QString& stored);
bool isKeyringForm(const QString& stored);

// Whether a keyring read started by unprotectSecret has not been collected yet.
bool secretPending();
// Waits at most `maxMs` for that read: the password, or nothing when the keyring did not answer in time or had none
// (the read is then given up, and the user types the password again).
std::optional<QString> awaitSecret(int maxMs);
// Gives that read up without waiting: the user typed a password meanwhile, and it wins.
void discardPendingSecret();
// The stored password is no longer wanted ("store credentials" unticked): the read is given up and the keyring's
// entry deleted (waited for a few seconds at most). Nothing happens without a keyring.
void forgetSecret();

// The desktop keyring, behind a seam: tests put in one of their own, since the user's real keyring must never
// see a test. Each call answers through `done`, later, on the calling thread's event loop.
class Keyring
{
public:
    virtual ~Keyring() = default;
    virtual void write(const QString& key, const QString& secret, std::function<void(bool ok)> done) = 0;
    virtual void read(const QString& key, std::function<void(std::optional<QString> secret)> done) = 0;
    virtual void remove(const QString& key, std::function<void(bool ok)> done) = 0;
};
// Nothing: no keyring, the sealed form only. By default the desktop's through QtKeychain, but none while
// QStandardPaths runs in test mode.
void setKeyring(std::shared_ptr<Keyring> keyring);

// Where the per-user key lives; tests point it into a temporary folder.
QString secretKeyFile();
void setSecretKeyFile(const QString& path);

} // namespace Gobelinox::Secrets

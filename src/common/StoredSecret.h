#pragma once

#include <QString>

// The herd-book password as it is kept in the settings file: never in the clear, but sealed with AES-256-GCM
// under a random per-user key kept in a file only its owner can read. The stored text starts with a marker, so that the
// reader tells it from the legacy form (four hexadecimal digits per character), which is still read but never written.
namespace Gobelinox::Secrets {

QString protectSecret(const QString& secret);

// Gives the password behind a stored value, protected or legacy. *ok is false when a protected value cannot
// be opened (another user's, or a lost key); the result is then empty.
QString unprotectSecret(const QString& stored, bool* ok = nullptr);

bool isProtectedForm(const QString& stored);

// Where the per-user key lives; tests point it into a temporary folder.
QString secretKeyFile();
void setSecretKeyFile(const QString& path);

} // namespace Gobelinox::Secrets

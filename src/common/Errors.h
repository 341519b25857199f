#pragma once

#include <QString>
#include <stdexcept>

namespace Gobelinox {

// An error whose text is shown to the user as it stands (Danish, or the database server's own message).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Ends the current user action without a message box: whoever throws it has already told the user why
// (a refused check, a question answered "no").
class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text of any exception, for the error box.
QString exceptionText(const std::exception& e);

} // namespace Gobelinox

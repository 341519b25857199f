#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

// The simulator the ctest fixture started: its addresses and credentials from the env file, and its control
// endpoint (plain http on the loopback). Read with nlohmann's own types, not our reader, so that the tests do not
// check the client with the client's own parsing.
class Simulator
{
public:
    // Reads the file named by SKUE_SIMULATOR_ENV; `error` says what is missing.
    bool load(QString* error);
    QString value(const char* key) const { return m_values.value(QString::fromLatin1(key)); }

    // A control call; throws std::runtime_error when the simulator does not answer 200.
    nlohmann::ordered_json control(const char* method, const QString& path,
                                   const nlohmann::ordered_json& body = nlohmann::ordered_json::object()) const;
    void reset() const { control("POST", QStringLiteral("/reset")); }
    void fault(const nlohmann::ordered_json& fault) const { control("POST", QStringLiteral("/fault"), fault); }
    nlohmann::ordered_json requests() const { return control("GET", QStringLiteral("/requests")); }

    // The port part of a base address (the herd book and the entry system are told apart by host and port).
    static QString origin(const QString& url);

private:
    QMap<QString, QString> m_values;
};

// One header's value of a recorded request (case-insensitive name); empty when absent.
std::string recordedHeader(const nlohmann::ordered_json& request, const std::string& name);
bool hasRecordedHeader(const nlohmann::ordered_json& request, const std::string& name);
// The value of a form field in a recorded form body, decoded.
std::string formField(const std::string& body, const std::string& name);

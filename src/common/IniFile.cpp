#include "common/IniFile.h"

#include "common/Cp1252.h"
#include "common/Errors.h"

#include <QFile>
#include <QSaveFile>

using Gobelinox::Codec::decodeCp1252;
using Gobelinox::Codec::encodeCp1252;

IniFile::IniFile(const QString& fileName, Access access) : m_fileName(fileName), m_access(access)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) // a missing file is no error: every key then gives its default
        parse(file.readAll());
}

IniFile::~IniFile()
{
    try {
        flush();
    } catch (const std::exception&) {
        // A destructor must not throw; the caller that cared has flushed already.
    }
}

void IniFile::parse(const QByteArray& bytes)
{
    m_sections.clear();
    const QString text = decodeCp1252(bytes);
    Section* current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            const QString name = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            current = &sectionForWrite(name);
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq <= 0 || current == nullptr)
            continue;
        const QString key = trimmed.left(eq).trimmed();
        QString value = trimmed.mid(eq + 1).trimmed();
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == current->entries.end()) // the first of two equal keys wins, as the platform reads them
            current->entries.push_back({key, value});
    }
    m_dirty = false;
}

QByteArray IniFile::serialize() const
{
    QString text;
    bool first = true;
    for (const Section& section : m_sections) {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QStringLiteral("\r\n");
    }
    QByteArray bytes;
    encodeCp1252(text, &bytes); // values were checked when they were written
    return bytes;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    if (const Section* found = findSection(name))
        return const_cast<Section&>(*found);
    m_sections.push_back({name, {}});
    return m_sections.back();
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (s == nullptr)
        return nullptr;
    for (const Entry& entry : s->entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (entry == nullptr)
        return defaultValue;
    bool ok = false;
    const int value = entry->value.toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (entry == nullptr)
        return defaultValue;
    bool ok = false;
    const int value = entry->value.toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Entry& entry : s->entries)
            names << entry.key;
    }
    return names;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QByteArray unused;
    if (!encodeCp1252(value, &unused)) {
        throw Gobelinox::Error(
            QStringLiteral("Værdien af \"%1\" indeholder tegn, som ikke kan gemmes i %2.").arg(key, m_fileName));
    }
    // A line break inside a value would split it into two lines of the file.
    QString single = value;
    single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section& s = sectionForWrite(section);
    for (Entry& entry : s.entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (entry.value != single) {
                entry.value = single;
                m_dirty = true;
            }
            return;
        }
    }
    s.entries.push_back({key, single});
    m_dirty = true;
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString& section)
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    if (it != m_sections.end()) {
        m_sections.erase(it);
        m_dirty = true;
    }
}

void IniFile::flush()
{
    if (!m_dirty)
        return;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Gobelinox::Error(QStringLiteral("Kan ikke skrive filen %1: %2").arg(m_fileName, file.errorString()));
    }
    if (m_access == Access::OwnerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(serialize());
    if (!file.commit()) {
        throw Gobelinox::Error(QStringLiteral("Kan ikke skrive filen %1: %2").arg(m_fileName, file.errorString()));
    }
    m_dirty = false;
}

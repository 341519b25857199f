/*
 * Loads a settings file into memory, answers reads from there and writes the whole file back on
 * flush or destruction. Loading goes from bytes through decodeText and parseSections to a check
 * that everything fits Windows-1252; a failure on the way throws out of the constructor, so no
 * destructor runs and the file stays untouched. Writes change only memory and set m_dirty, which
 * flush needs before it does anything. The file is rebuilt from the parsed sections, so comment
 * lines and skipped lines are not carried over.
 */
#include "common/IniFile.h"

#include "common/Cp1252.h"
#include "common/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using Gobelinox::Codec::decodeCp1252;
using Gobelinox::Codec::encodeCp1252;

namespace {
// The UTF-16 decoder passes a lone surrogate through instead of calling it an error.
bool pairedSurrogates(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a low one after it is one character, and both are stepped over;
        // any other surrogate stands alone and fails the text.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}
} // namespace

IniFile::IniFile(const QString& fileName, Access access) : m_fileName(fileName), m_access(access)
{
    const QFileInfo info(fileName);
    if (!info.exists()) // a missing file is no error: every key then gives its default
        return;
    if (info.isDir())
        refuseFile(QStringLiteral("der ligger en mappe med det navn"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        refuseFile(info.isReadable() ? QStringLiteral("den kan ikke åbnes (%1)").arg(file.errorString())
                                     : QStringLiteral("der er ikke adgang til at læse den"));
    }
    const QByteArray bytes = file.readAll();
    // Half a file read as the whole would lose the rest at the next write.
    if (file.error() != QFileDevice::NoError)
        refuseFile(QStringLiteral("der opstod en fejl under læsningen (%1)").arg(file.errorString()));
    parse(bytes);
}

IniFile::~IniFile()
{
    try {
        flush();
    } catch (const std::exception&) {
        // A destructor must not throw; the caller that cared has flushed already.
    }
}

// Always throws, so callers go on without a return after it.
void IniFile::refuseFile(const QString& problem) const
{
    throw Gobelinox::Error(QStringLiteral("Indstillingsfilen %1 kan ikke læses: %2.\r\n"
                                          "Filen er ikke ændret, og programmet skriver ikke over den. Ret filen "
                                          "eller dens rettigheder, eller flyt den væk, og prøv igen.")
                               .arg(QDir::toNativeSeparators(m_fileName), problem));
}

// Success is told by an empty *problem, not by the returned text: an empty file is valid and also
// gives an empty text.
QString IniFile::decodeText(const QByteArray& bytes, QString* problem)
{
    problem->clear();
    const auto strict = [&](QStringConverter::Encoding encoding, const QByteArray& data, const char* name) {
        // Stateless makes a sequence cut off at the end of the data an error; otherwise the
        // decoder would wait for more bytes.
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(data);
        if (!decoder.hasError() && pairedSurrogates(text))
            return text;
        *problem = QStringLiteral("den er markeret som %1, men er ikke gyldig %1").arg(QLatin1String(name));
        return QString();
    };
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = strict(QStringConverter::Utf8, bytes.mid(3), "UTF-8");
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        // UTF-16 units take two bytes each, and so does the mark, so an odd size means a unit is
        // cut in half.
        if (bytes.size() % 2 != 0)
            *problem = QStringLiteral("den er markeret som UTF-16, men er ikke gyldig UTF-16");
        else
            text = strict(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes.mid(2), "UTF-16");
    } else {
        // Without a mark the bytes are the code page's, as the platform reads them. Guessing UTF-8 here would let a
        // file written in Windows-1252 read back as other text.
        text = decodeCp1252(bytes);
    }
    if (!problem->isEmpty())
        return QString();
    // A file of zero bytes is what a crash in the middle of a write often leaves.
    if (text.contains(QChar(0))) {
        *problem = QStringLiteral("den indeholder nul-tegn og er formentlig beskadiget");
        return QString();
    }
    return text;
}

// Sections whose names differ only in case are merged under the first spelling. The lines [A],
// x=1, [a], X=2, y=3 give one section A with x=1 and y=3.
std::vector<IniFile::Section> IniFile::parseSections(const QString& text)
{
    // Sections and keys are found by their case-folded names, so that a long (or damaged) file reads in one pass.
    std::vector<Section> sections;
    // sectionIndex holds positions in sections, and keysSeen runs parallel to it, so a new section
    // must be added to all three together. current stays -1 until the first heading.
    QHash<QString, size_t> sectionIndex;
    std::vector<QSet<QString>> keysSeen;
    qsizetype current = -1;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            // In "[Net]" the bracket is at 4, and mid(1, 3) gives Net. Without a closing bracket
            // the rest of the line is the name.
            const QString name = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            const auto found = sectionIndex.constFind(name.toCaseFolded());
            if (found != sectionIndex.constEnd()) {
                current = qsizetype(*found);
            } else {
                current = qsizetype(sections.size());
                sectionIndex.insert(name.toCaseFolded(), sections.size());
                sections.push_back({name, {}});
                keysSeen.emplace_back();
            }
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign, lines with nothing before it, and keys ahead of the
        // first heading, for which there is no section to index.
        if (eq <= 0 || current < 0)
            continue;
        const QString key = trimmed.left(eq).trimmed();
        // The first of two equal keys wins, as the platform reads them.
        const QString folded = key.toCaseFolded();
        if (keysSeen[size_t(current)].contains(folded))
            continue;
        keysSeen[size_t(current)].insert(folded);
        // Only the first equals sign divides the line: "path=a=b" gives the key path and the value
        // a=b.
        sections[size_t(current)].entries.push_back({key, trimmed.mid(eq + 1).trimmed()});
    }
    return sections;
}

void IniFile::parse(const QByteArray& bytes)
{
    QString problem;
    const QString text = decodeText(bytes, &problem);
    if (!problem.isEmpty())
        refuseFile(problem);
    std::vector<Section> sections = parseSections(text);
    // What is read must be writable again unchanged; a text from a UTF-8 or UTF-16 file may hold more.
    QByteArray unused;
    for (const Section& section : sections) {
        if (!encodeCp1252(section.name, &unused))
            refuseFile(QStringLiteral("afsnittet [%1] indeholder tegn, som filens tegnsæt (Windows-1252) ikke "
                                      "kan rumme")
                           .arg(section.name));
        for (const Entry& entry : section.entries) {
            if (!encodeCp1252(entry.key, &unused) || !encodeCp1252(entry.value, &unused))
                refuseFile(QStringLiteral("\"%1\" i afsnittet [%2] indeholder tegn, som filens tegnsæt "
                                          "(Windows-1252) ikke kan rumme")
                               .arg(entry.key, section.name));
        }
    }
    // Taken over only after every check has passed, so a refused file leaves no half-loaded
    // sections.
    m_sections = std::move(sections);
    // Loading is not a change; an untouched file is not rewritten by the destructor.
    m_dirty = false;
}

// Sections and keys keep their order, with a blank line between sections but none before the
// first. No byte order mark is written, so a file read as UTF-8 or UTF-16 is Windows-1252 after
// the next flush.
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

// The pointer goes into m_sections and may dangle once a section is added or erased.
const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

// Adding an empty section does not set m_dirty; writeString does so when it adds the entry. The
// reference holds only until m_sections changes again.
IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    if (const Section* found = findSection(name))
        return const_cast<Section&>(*found);
    m_sections.push_back({name, {}});
    return m_sections.back();
}

// A missing section and a missing key both give null, so readers treat them alike.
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
    // A key that is present with an empty value gives the empty text, not the default.
    return entry ? entry->value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (entry == nullptr)
        return defaultValue;
    bool ok = false;
    const int value = entry->value.toInt(&ok);
    // Any non-zero integer is true, so 1 and -1 both are; a word such as "true" is no number and
    // gives the default.
    return ok ? value != 0 : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (entry == nullptr)
        return defaultValue;
    bool ok = false;
    const int value = entry->value.toInt(&ok);
    // Text such as "12x", or a number too large for int, gives the default.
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

// An unknown section gives an empty list, just like a section without keys.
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
    // Checked before anything is changed, so a refused value leaves the sections as they were.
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
            // Compared after line breaks became spaces, so writing the same multi-line text twice
            // is no change. The key keeps the spelling it already has.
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

// Removing the first match is enough, since parsing and writing both keep section names unique
// regardless of case. An unknown name changes nothing.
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
    // QSaveFile writes to a temporary file and replaces the real one only at commit, so a failure
    // before that leaves the old settings whole.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Gobelinox::Error(QStringLiteral("Kan ikke skrive filen %1: %2").arg(m_fileName, file.errorString()));
    }
    // Set before the contents are written, and carried over when the temporary file takes the
    // final name.
    if (m_access == Access::OwnerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result needs no check here: QSaveFile remembers a write error and commit then fails.
    file.write(serialize());
    if (!file.commit()) {
        throw Gobelinox::Error(QStringLiteral("Kan ikke skrive filen %1: %2").arg(m_fileName, file.errorString()));
    }
    // Cleared only after a successful commit, so a failed write keeps the changes pending for
    // another flush.
    m_dirty = false;
}

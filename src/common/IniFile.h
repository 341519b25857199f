#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A profile (ini) file: "[Section]" lines and "Key=Value" lines in Windows-1252. Sections and keys are found
// without regard to case and keep the case they were first written with. Changes stay in memory until
// flush(); the destructor flushes what is left.
//
// A file that exists but cannot be read or decoded is never written over: the constructor throws, so there is
// no object that could flush. A file that an editor saved as UTF-8 or UTF-16 with a byte-order mark is read as
// such and written back in Windows-1252; without a mark the bytes are Windows-1252.
class IniFile
{
public:
    enum class Access
    {
        Shared,
        OwnerOnly
    };

    // Reads the file when it exists. Throws Gobelinox::Error with a Danish message naming the file when it exists
    // but cannot be read (no access, an I/O error, a folder in its place) or its text cannot be decoded.
    explicit IniFile(const QString& fileName, Access access = Access::Shared);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // True for an integer other than 0, false for "0", the default for any other text.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Throws Gobelinox::Error when the value holds a character the file's code page cannot hold.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInteger(const QString& section, const QString& key, int value);
    void eraseSection(const QString& section);

    // Writes the file when anything changed. Throws Gobelinox::Error when it cannot be written.
    void flush();

    // Parsing is exposed for the fuzzer and the tests. parse() throws Gobelinox::Error as the constructor does
    // when the bytes cannot be decoded, and then keeps what it held before.
    void parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The file's text, or a null text and *problem (a Danish phrase) when the bytes are not text this class can
    // read back and write again without losing anything.
    static QString decodeText(const QByteArray& bytes, QString* problem);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    Section& sectionForWrite(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;
    static std::vector<Section> parseSections(const QString& text);
    [[noreturn]] void refuseFile(const QString& problem) const;

    QString m_fileName;
    Access m_access;
    std::vector<Section> m_sections;
    bool m_dirty = false;
};

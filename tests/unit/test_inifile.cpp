#include "common/Errors.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    IniFile ini(QStringLiteral("/nonexistent/never.ini"));
    ini.parse("; comment\r\n[Data]\r\nConnectionMethod=Server\r\nEmpty=\r\n  Spaced  =  value  \r\n"
              "[stambog]\nUsername=anne\n");
    EXPECT_EQ(ini.readString(QStringLiteral("DATA"), QStringLiteral("connectionmethod"), QStringLiteral("x")),
              QStringLiteral("Server"));
    EXPECT_EQ(ini.readString(QStringLiteral("Stambog"), QStringLiteral("USERNAME"), {}), QStringLiteral("anne"));
    // Absent gives the caller's default; present and empty gives the empty text.
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Empty"), QStringLiteral("dflt")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Spaced"), {}), QStringLiteral("value"));
    EXPECT_EQ(ini.readString(QStringLiteral("Nope"), QStringLiteral("Username"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(IniFile, BooleanRule)
{
    const struct
    {
        const char* value; // nullptr: the key is absent
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"1", false, true},  {"0", true, false},    {"-3", false, true}, // any integer other than 0
        {"yes", true, true}, {"yes", false, false},                      // other text gives the default
        {"", true, true},    {nullptr, true, true}, {nullptr, false, false}, {"T", false, false},
    };
    for (const auto& c : cases) {
        IniFile ini(QStringLiteral("/nonexistent/never.ini"));
        if (c.value)
            ini.parse(QByteArray("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), c.defaultValue), c.expected)
            << (c.value ? c.value : "(absent)") << " default " << c.defaultValue;
    }
}

TEST(IniFile, WritesWindows1252AndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Forening"), QStringLiteral("By"), QStringLiteral("Ærø Købing €"));
        ini.writeBool(QStringLiteral("Skue"), QStringLiteral("KlasseB"), true);
        ini.writeString(QStringLiteral("forening"), QStringLiteral("by"), QStringLiteral("Ærøskøbing €"));
        ini.flush();
    }
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes, QByteArray("[Forening]\r\nBy=\xC6r\xF8sk\xF8"
                                "bing \x80\r\n\r\n[Skue]\r\nKlasseB=1\r\n"));

    const IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("Forening"), QStringLiteral("By"), {}), QStringLiteral("Ærøskøbing €"));
    EXPECT_TRUE(again.readBool(QStringLiteral("Skue"), QStringLiteral("KlasseB"), false));
}

TEST(IniFile, RefusesTextTheCodePageCannotHoldAndKeepsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Data"), QStringLiteral("Server"), QStringLiteral("gammel"));
    }
    IniFile ini(path);
    EXPECT_THROW(ini.writeString(QStringLiteral("Data"), QStringLiteral("Server"), QStringLiteral("Łódź")),
                 Gobelinox::Error);
    ini.flush();
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("Data"), QStringLiteral("Server"), {}), QStringLiteral("gammel"));
}

TEST(IniFile, OwnerOnlyFilesAreNotReadableByOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skue.ini"));
    {
        IniFile ini(path, IniFile::Access::OwnerOnly);
        ini.writeString(QStringLiteral("Stambog"), QStringLiteral("Username"), QStringLiteral("a"));
    }
    const auto perms = QFile::permissions(path);
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

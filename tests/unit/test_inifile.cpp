/*
 * Checks how IniFile finds values, reads booleans, keeps text in Windows-1252 and refuses files it
 * cannot read whole. The tests either parse bytes in memory or work on a file in a temporary
 * folder and compare its exact bytes afterwards. Objects that write are often closed in a scope of
 * their own, so that what is read next comes from the disk. The central rule is that a refused
 * file raises an error from the constructor and stays as it was.
 */
#include "common/Errors.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A path that cannot be opened gives the same empty array as an empty file, so callers that must
// tell them apart need another check.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test is marked
// as failed but goes on. The QFile is closed on return, so the bytes can be read back at once.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // A file that does not exist is no error: the object starts empty and parse supplies the
    // content.
    IniFile ini(QStringLiteral("/nonexistent/never.ini"));
    // Line ends are mixed on purpose, CRLF in the first section and a bare LF in the second, and
    // both must end a line.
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
    // "yes" is listed with both defaults because one alone would not show that the default
    // decides. "T" and the empty text are no integers either, so they too give the default.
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
        // The same section and key in other letter case must replace the first value, not add a
        // second line. The expected bytes show that the spelling written first is kept.
        ini.writeString(QStringLiteral("forening"), QStringLiteral("by"), QStringLiteral("Ærøskøbing €"));
        ini.flush();
    }
    const QByteArray bytes = readAll(path);
    // The literal is split after \xF8 because a hex escape takes in every hex digit that follows,
    // and the b of "bing" is one. The euro sign is the single byte 80 in Windows-1252, true is
    // written as 1, and an empty line parts the sections.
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
        // No flush is called here, so the value must have reached the file by the time the object
        // is gone; the check at the end depends on it.
        ini.writeString(QStringLiteral("Data"), QStringLiteral("Server"), QStringLiteral("gammel"));
    }
    IniFile ini(path);
    // Ł and ź have no place in Windows-1252. The error must come from writeString itself, before
    // the held value changes, so that the flush below cannot put a damaged value in the file.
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
    // The mask joins both bits, so the check fails if either the group or the others can read.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(IniFile, ReadsTheEncodingsEditorsSave)
{
    // "Ærø" as each editor saves it with a byte-order mark; every form is written back in Windows-1252.
    const struct
    {
        const char* why;
        // The UTF-16 cases give their length, 36 bytes for a mark of 2 and 17 characters of 2
        // each, because a plain C string would end at its first zero byte.
        QByteArray bytes;
    } cases[] = {
        {"Windows-1252", QByteArray("[Forening]\r\nBy=\xC6r\xF8\r\n")},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF[Forening]\r\nBy=\xC3\x86r\xC3\xB8\r\n")},
        {"UTF-16 little-endian", QByteArray("\xFF\xFE[\0F\0o\0r\0e\0n\0i\0n\0g\0]\0\n\0B\0y\0=\0\xC6\0r\0\xF8\0", 36)},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0[\0F\0o\0r\0e\0n\0i\0n\0g\0]\0\n\0B\0y\0=\0\xC6\0r\0\xF8", 36)},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("default.cfg"));
        writeAll(path, c.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.readString(QStringLiteral("Forening"), QStringLiteral("By"), {}), QStringLiteral("Ærø")) << c.why;
        // Adding a key gives the flush something to write. The By line, not touched here, must
        // still come out converted: the mark is gone, line ends are CRLF and Æ is the single byte
        // C6.
        ini.writeString(QStringLiteral("Forening"), QStringLiteral("Postnr"), QStringLiteral("5970"));
        ini.flush();
        EXPECT_EQ(readAll(path), QByteArray("[Forening]\r\nBy=\xC6r\xF8\r\nPostnr=5970\r\n")) << c.why;
    }
}

TEST(IniFile, WithoutAMarkTheBytesAreWindows1252EvenWhenTheyLookLikeUtf8)
{
    // "Ã¸" in Windows-1252 is also the UTF-8 of "ø": reading it as UTF-8 would change the value at every write.
    IniFile ini(QStringLiteral("/nonexistent/never.ini"));
    ini.parse("[Data]\r\nServer=\xC3\xB8\r\n");
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Server"), {}), QStringLiteral("Ã¸"));
    EXPECT_EQ(ini.serialize(), QByteArray("[Data]\r\nServer=\xC3\xB8\r\n"));
}

TEST(IniFile, AFileThatCannotBeReadIsRefusedAndNeverWrittenOver)
{
    struct Case
    {
        const char* why;
        // Puts the damaged file, folder or link at the path before IniFile sees it.
        std::function<void(const QString& path)> make;
        const char* problem; // in the message
    };
    const QByteArray good("[Data]\r\nServer=skueserver\r\n");
    const Case cases[] = {
        {"a crash left the file full of zero bytes", [](const QString& p) { writeAll(p, QByteArray(64, '\0')); },
         "nul-tegn"},
        {"a zero byte inside a good file", [&](const QString& p) { writeAll(p, good + QByteArray(1, '\0') + good); },
         "nul-tegn"},
        {"marked as UTF-8 but not UTF-8",
         [](const QString& p) { writeAll(p, "\xEF\xBB\xBF[Data]\r\nServer=\xC6\r\n"); }, "ikke gyldig UTF-8"},
        {"marked as UTF-16 with a lone surrogate",
         [](const QString& p) { writeAll(p, QByteArray("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x00\xD8", 16)); },
         "ikke gyldig UTF-16"},
        {"marked as UTF-16 with an odd number of bytes",
         [](const QString& p) { writeAll(p, QByteArray("\xFF\xFE[\0S\0]", 7)); }, "ikke gyldig UTF-16"},
        {"UTF-8 text that Windows-1252 cannot hold would be lost at the next write",
         [](const QString& p) { writeAll(p, "\xEF\xBB\xBF[Data]\r\nServer=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"); },
         "Windows-1252"},
        {"a folder in the file's place", [](const QString& p) { QDir().mkpath(p); }, "mappe"},
        {"an I/O error while reading", [](const QString& p) { QFile::link(QStringLiteral("/proc/self/mem"), p); },
         "fejl under læsningen"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("skue.ini"));
        c.make(path);
        // This is empty for the folder, which cannot be opened as a file, and for /proc/self/mem,
        // which opens but fails when read from its start. For those two the link target and the
        // folder flag show that nothing was replaced.
        const QByteArray before = readAll(path);
        const QString linkTarget = QFileInfo(path).symLinkTarget();
        const bool folder = QFileInfo(path).isDir();
        try {
            // The error must come from the constructor: then no object exists that could save an
            // empty content over the file later.
            IniFile ini(path);
            ADD_FAILURE() << c.why << ": no error";
        } catch (const Gobelinox::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Indstillingsfilen ") + path +
                                               QStringLiteral(" kan ikke læses: ")))
                << c.why << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.problem)))
                << c.why << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("skriver ikke over"))) << c.why;
        }
        EXPECT_EQ(readAll(path), before) << c.why;
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), linkTarget) << c.why;
        EXPECT_EQ(QFileInfo(path).isDir(), folder) << c.why;
    }
}

TEST(IniFile, AFileWithoutReadAccessIsRefused)
{
    // Root is not held back by permission bits, so the file would open and the test would fail
    // without cause.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skue.ini"));
    writeAll(path, "[Data]\r\nServer=skueserver\r\n");
    // Write access stays, so the file could be written over; only the refusal keeps its content.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    try {
        IniFile ini(path);
        ADD_FAILURE() << "no error";
    } catch (const Gobelinox::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ikke adgang til at læse den"))) << e.message().toStdString();
    }
    // Read access must be back before the comparison, or readAll would give an empty array.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(path), QByteArray("[Data]\r\nServer=skueserver\r\n"));
}

TEST(IniFile, ParsingRefusedBytesKeepsWhatWasHeld)
{
    IniFile ini(QStringLiteral("/nonexistent/never.ini"));
    ini.parse("[Data]\r\nServer=a\r\n");
    // The length 17 takes in the zero byte after 16 characters of text; without it the array would
    // end before that byte and be valid. Reading "a" afterwards shows that parse replaces the held
    // content only once the new bytes are accepted.
    EXPECT_THROW(ini.parse(QByteArray("[Data]\r\nServer=b\0", 17)), Gobelinox::Error);
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Server"), {}), QStringLiteral("a"));
}

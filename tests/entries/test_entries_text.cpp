// The field splitter, the text-file reading and the class rules of the animal window: plain functions.

#include "common/Cp1252.h"
#include "entries/DyrRules.h"
#include "entries/FieldSplitter.h"
#include "entries/TextFileLines.h"

#include <gtest/gtest.h>

using namespace Gobelinox::Entries;

namespace {

struct SplitCase
{
    const char* why;
    const char* line;
    std::vector<const char*> fields; // the first fields.size() fields of the line
};

// Names the case in test listings by its reason.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.why; }

class SplitterTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitterTable, Fields)
{
    const SplitCase& c = GetParam();
    const QStringList got = splitFields(QString::fromUtf8(c.line), int(c.fields.size()));
    QStringList want;
    for (const char* f : c.fields)
        want << QString::fromUtf8(f);
    EXPECT_EQ(got, want) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, SplitterTable,
    ::testing::Values(
        SplitCase{"plain fields are not trimmed", "a; b ;c", {"a", " b ", "c"}},
        SplitCase{"a quoted field keeps its separator", "x;\"Kirkevej 3; st. tv\";y", {"x", "Kirkevej 3; st. tv", "y"}},
        SplitCase{"a quote after leading spaces opens the field; spaces and quotes go",
                  "  \"Østergaard\";b",
                  {"Østergaard", "b"}},
        SplitCase{"a quote after other text is an ordinary character", "ab\"c;d", {"ab\"c", "d"}},
        SplitCase{"a doubled quote inside quotes stays doubled", "\"say \"\"hi\"\"\";z", {"say \"\"hi\"\"", "z"}},
        SplitCase{"an unclosed quote keeps the raw text to the end of the line",
                  "a;\"open; still;b",
                  {"a", "\"open; still;b", ""}},
        SplitCase{"the last field may be quoted", "a;\"b\"", {"a", "b"}},
        SplitCase{"missing fields at the end are empty", "a;b", {"a", "b", "", ""}},
        SplitCase{"empty fields between separators", ";;x;", {"", "", "x", ""}},
        SplitCase{"an empty quoted field", "\"\";x", {"", "x"}},
        SplitCase{"an empty line gives empty fields", "", {"", ""}},
        SplitCase{"a lone quote at the end is the raw text", "a;\"", {"a", "\""}}));

TEST(TextFileLines, ByteOrderMarksAndLineEnds)
{
    // UTF-8 with its mark, and every kind of line end; a break at the end adds no line.
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Æble\r\nØl\nÅ\rslut\r\n").toUtf8();
    EXPECT_EQ(decodeTextLines(utf8), (QStringList{"Æble", "Øl", "Å", "slut"}));
    // UTF-16 both ways.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const QChar c : QStringLiteral("ø;x\r\ny")) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    EXPECT_EQ(decodeTextLines(le), (QStringList{"ø;x", "y"}));
    EXPECT_EQ(decodeTextLines(be), (QStringList{"ø;x", "y"}));
    // Without a mark the bytes are Windows-1252: 0xE6 is æ and 0x80 the euro sign.
    EXPECT_EQ(decodeTextLines(QByteArray("K\xE6lk\x80\r\n\r\nz")), (QStringList{"Kælk€", "", "z"}));
    EXPECT_TRUE(decodeTextLines(QByteArray()).isEmpty());
    EXPECT_TRUE(decodeTextLines(QByteArray("\xEF\xBB\xBF")).isEmpty());
}

struct EncodingCase
{
    const char* why;
    QByteArray bytes;
    const char* text; // as UTF-8 in this source
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.why; }

class WithoutMark : public ::testing::TestWithParam<EncodingCase>
{
};

// Without a byte-order mark: UTF-8 when the bytes are well-formed UTF-8 with letters beyond ASCII, otherwise
// Windows-1252 for the whole file.
TEST_P(WithoutMark, Utf8OnlyWhenEveryByteSaysSo)
{
    const EncodingCase& c = GetParam();
    EXPECT_EQ(decodeTextLines(c.bytes).join(QLatin1Char('\n')), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Detection, WithoutMark,
    ::testing::Values(EncodingCase{"UTF-8 letters", QByteArray("K\xC3\xB8ge;\xC3\x86r\xC3\xB8\r\n\xC3\x85"),
                                   "Køge;Ærø\nÅ"},
                      EncodingCase{"four-byte UTF-8", QByteArray("a\xF0\x9F\x90\x87"), "a\xF0\x9F\x90\x87"},
                      EncodingCase{"plain ASCII reads the same either way", QByteArray("Odense;5000"), "Odense;5000"},
                      EncodingCase{"Windows-1252 letters are no UTF-8", QByteArray("\xD8l;K\xF8ge"), "Øl;Køge"},
                      EncodingCase{"one stray byte makes the whole file Windows-1252",
                                   QByteArray("K\xC3\xB8ge\r\nK\xF8ge"), "KÃ¸ge\nKøge"},
                      EncodingCase{"a sequence cut at the end", QByteArray("ab\xC3"), "abÃ"},
                      EncodingCase{"an overlong form", QByteArray("\xC0\xAF"), "À¯"},
                      EncodingCase{"a surrogate", QByteArray("\xED\xA0\x80"), "í\xC2\xA0€"},
                      EncodingCase{"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), "ô\xC2\x90€€"}));

struct RulesCase
{
    const char* klasse;
    bool andre;
    const char* allowed;
    bool forSale, product, sexEnabled, stamdyr, female, rightEar;
    int sexEntries;
};

TEST(ClassRules, Table)
{
    const RulesCase cases[] = {
        // class, Andre, allowed, for sale, product, sex, Stamdyr, 0,1 forced, "Ungdyr", sex entries
        {"A", true, "E,G", false, false, true, true, false, false, 2},
        {"B", true, "G", false, false, true, true, false, true, 2},
        {"b", true, "G", false, false, true, true, false, false, 2}, // the letter counts, the exact text does not
        {"C", true, "E", false, false, true, true, false, false, 2},
        {"D", false, "", false, false, false, false, true, false, 2},
        {"E", true, "A,C,G", false, false, true, true, false, false, 2},
        {"G", true, "A,B,E,F,H,L", false, false, true, true, false, false, 2},
        {"I", false, "", false, false, true, false, false, false, 2},
        {"K", false, "", false, true, false, false, false, false, 2}, // the product replaces sex and ears
        {"M", false, "", false, false, true, false, false, false, 15},
        {"m", false, "", false, false, true, true, false, false, 2}, // only "M" exactly is the young group
        {"Q", false, "", false, false, true, true, false, false, 2},
        {"S", false, "", true, false, true, true, false, false, 2},
        {"", true, "", false, false, true, true, false, false, 2}, // no class: any other letter
        {"X", true, "", false, false, true, true, false, false, 2},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.klasse);
        const ClassRules r = classRulesFor(QString::fromLatin1(c.klasse));
        EXPECT_EQ(r.andreEnabled, c.andre);
        EXPECT_EQ(r.tilladteKlasser, QString::fromLatin1(c.allowed));
        EXPECT_EQ(r.forSale, c.forSale);
        EXPECT_EQ(r.productBox, c.product);
        EXPECT_EQ(r.sexEnabled, c.sexEnabled);
        EXPECT_EQ(r.stamdyrEnabled, c.stamdyr);
        EXPECT_EQ(r.forceFemale, c.female);
        EXPECT_EQ(r.youngRightEar, c.rightEar);
        EXPECT_EQ(r.sexEntries.size(), c.sexEntries);
        EXPECT_EQ(r.birthAndEarsEnabled, !c.product);
    }
    EXPECT_EQ(classRulesFor(QStringLiteral("M")).sexEntries.first(), QStringLiteral("5,0"));
    EXPECT_EQ(classRulesFor(QStringLiteral("M")).sexEntries.last(), QStringLiteral("0,3"));
}

TEST(OtherClasses, Cleaning)
{
    // Class A allows E and G: e and g stay with every separator, x is not allowed and the final E repeats e.
    EXPECT_EQ(cleanOtherClasses(QStringLiteral("e, g, x, E"), QStringLiteral("E,G")), QStringLiteral("e, g, , "));
    // Class B allows G only: the E goes, the space and G stay.
    EXPECT_EQ(cleanOtherClasses(QStringLiteral("E G"), QStringLiteral("G")), QStringLiteral(" G"));
    EXPECT_EQ(cleanOtherClasses(QStringLiteral("A-C"), QStringLiteral("A,C,G")), QStringLiteral("A-C"));
    EXPECT_EQ(cleanOtherClasses(QStringLiteral("EG"), QString()), QString());
}

TEST(ColourBox, WildColouredVariants)
{
    EXPECT_TRUE(colourBoxEnabled(QStringLiteral("Hollænder vildt-farvet")));
    EXPECT_TRUE(colourBoxEnabled(QStringLiteral("Lys jerngrå")));
    // The test is case-sensitive: a capital V does not count.
    EXPECT_FALSE(colourBoxEnabled(QStringLiteral("Vildt-grå")));
    EXPECT_FALSE(colourBoxEnabled(QStringLiteral("Sort")));
    EXPECT_EQ(colourEntries(QStringLiteral("HOLLÆNDER vildt-")),
              (QStringList{"hollænder, vildtgrå", "hollænder, jerngrå", "hollænder, vildtsort"}));
    EXPECT_EQ(colourEntries(QStringLiteral("Kappetegnet vildt-")).first(), QStringLiteral("kappetegnet, vildtgrå"));
    EXPECT_EQ(colourEntries(QStringLiteral("vildt-")), (QStringList{"vildtgrå", "jerngrå", "vildtsort"}));
}

TEST(YouthMark, FirstJOrWholeX)
{
    EXPECT_TRUE(isYouthMark(QStringLiteral("Ja")));
    EXPECT_TRUE(isYouthMark(QStringLiteral("j")));
    EXPECT_TRUE(isYouthMark(QStringLiteral("x")));
    EXPECT_FALSE(isYouthMark(QStringLiteral("xx")));
    EXPECT_FALSE(isYouthMark(QStringLiteral("Nej")));
    EXPECT_FALSE(isYouthMark(QString()));
}

} // namespace

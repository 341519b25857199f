/*
 * Checks the rules behind a print window's fields with tables of typed texts and expected results:
 * file name and extension, page number, number of copies, page range and printer name. Each row
 * goes straight from its literals into one function of Gobelinox::Print and the return value is
 * compared, so the tests open no window and share no state. The row's reason goes into
 * SCOPED_TRACE, which tells on failure which row broke. For page ranges the list of pages and the
 * error text are checked together, since a refused range must give both an empty list and a
 * message.
 */
#include "printing/PrintRange.h"

#include <gtest/gtest.h>

using namespace Gobelinox::Print;

namespace {

// Used by both extension tests, where the columns mean different things: in the first the
// extension is the default to append and expected a whole file name, in the second the extension
// is the writer chosen in the filter and expected the writer to use.
struct ExtensionCase
{
    const char16_t* name;
    const char* extension;
    const char16_t* expected;
    const char* why;
};

// A row for pagesOfRange. From and to are filled only in rows of kind Pages and selection only in
// rows of kind Selection. Where error is true, expected is empty, because a refused range prints
// nothing.
struct RangeCase
{
    RangeKind kind;
    const char16_t* from;
    const char16_t* to;
    const char16_t* selection;
    int pageCount;
    QList<int> expected;
    bool error;
    const char* why;
};

} // namespace

TEST(ExtensionRule, LooksAtTheFilesOwnNameOnly)
{
    const ExtensionCase cases[] = {
        {u"katalog", "pdf", u"katalog.pdf", "no full stop: the format's extension"},
        {u"katalog.pdf", "pdf", u"katalog.pdf", "its own extension kept"},
        {u"katalog.txt", "pdf", u"katalog.txt", "a different extension is the user's choice"},
        {u"katalog.", "ndr", u"katalog.", "a trailing full stop is a full stop"},
        {u"skue.2025.udgave", "rtf", u"skue.2025.udgave", "a full stop anywhere in the name"},
        {u"/home/kontor/skue.dk/katalog", "pdf", u"/home/kontor/skue.dk/katalog.pdf",
         "a folder with a full stop does not count"},
        {u"C:\\Udskrifter.2025\\katalog", "html", u"C:\\Udskrifter.2025\\katalog.html",
         "nor does a Windows folder with one"},
        {u"C:\\Udskrifter\\katalog.ndr", "html", u"C:\\Udskrifter\\katalog.ndr", "a Windows name keeps its own"},
        {u"  katalog  ", "txt", u"katalog.txt", "the name is trimmed first"},
        {u"", "pdf", u"", "an empty name stays empty: the window refuses it"},
        {u"   ", "pdf", u"", "blanks are no name"},
        {u".skjult", "pdf", u".skjult", "a leading full stop is the user's own name"},
        {u"katalog", "prn", u"katalog.prn", "the printer's own output"},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The full stop is looked for after the last slash or backslash:
        // /home/kontor/skue.dk/katalog has one in a folder, so katalog still gets .pdf, while
        // skue.2025.udgave has one in the name itself and stays as typed.
        EXPECT_EQ(withDefaultExtension(QString::fromUtf16(c.name), QString::fromLatin1(c.extension)),
                  QString::fromUtf16(c.expected));
    }
}

TEST(ExtensionRule, TheSavedFilesOwnExtensionChoosesTheWriter)
{
    const ExtensionCase cases[] = {
        {u"katalog", "pdf", u"pdf", "no extension: the chosen filter's writer"},
        {u"katalog.html", "pdf", u"html", "the name says HTML: a PDF inside it would mislead"},
        {u"katalog.HTM", "pdf", u"html", "any case, and the second pattern"},
        {u"katalog.ndr", "txt", u"ndr", "the program's own file"},
        {u"katalog.rtf", "pdf", u"rtf", ""},
        {u"katalog.txt", "pdf", u"txt", ""},
        {u"katalog.2025", "rtf", u"rtf", "an extension no writer has keeps the chosen one"},
        {u"/srv/ud.pdf/katalog", "txt", u"txt", "a folder's extension says nothing"},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A known extension in the name beats the chosen writer, an unknown one gives way to it:
        // katalog.HTM with pdf chosen gives html, katalog.2025 with rtf chosen stays rtf.
        EXPECT_EQ(writerForFileName(QString::fromUtf16(c.name), QString::fromLatin1(c.extension)),
                  QString::fromUtf16(c.expected));
    }
}

TEST(PageNumbers, ATypedNumberGoesToTheNearestPage)
{
    struct Case
    {
        // Wider than int, so that a long number reaches the limit check whole. 1 shifted by 40 has
        // 32 zero low bits; cutting it to an int first would give 0 and so page 1 instead of the
        // last page, 30000.
        qint64 typed;
        int pageCount;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {5, 10, 5, "a page that exists"},     {0, 10, 1, "page 0 is the first"},
        {-3, 10, 1, "below the first"},       {11, 10, 10, "one past the end is the last"},
        {9999, 600, 600, "far past the end"}, {qint64(1) << 40, 30000, 30000, "more than any int"},
        {1, 1, 1, "a single page"},           {5, 0, 0, "no pages: nowhere to go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The result lies from 1 to pageCount, except that zero pages give 0, so a caller has to
        // treat 0 as no page.
        EXPECT_EQ(nearestPage(c.typed, c.pageCount), c.expected);
    }
}

TEST(Copies, DigitsOnlyAndNeverFewerThanOne)
{
    struct Case
    {
        const char16_t* text;
        // The number before typing. It comes back when the text is empty or unreadable, but is
        // itself raised to 1 if lower, as the row with 0 shows.
        int current;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {u"3", 1, 3, "a number"},
        {u" 2 ", 1, 2, "blanks around it"},
        {u"0", 4, 1, "no copies still prints one"},
        {u"", 4, 4, "nothing typed keeps the old value"},
        {u"to", 2, 2, "not a number keeps the old value"},
        {u"-2", 3, 3, "a sign is no digit"},
        {u"2.5", 3, 3, "nor is a full stop"},
        {u"", 0, 1, "an old value below one becomes one"},
        {u"99999999999999", 1, 2147483647, "too many digits stay the largest number, not a wrapped one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(copiesFromText(QString::fromUtf16(c.text), c.current), c.expected);
    }
}

TEST(PageRange, AllPagesAreEveryExistingPageAndRangesKeepToThem)
{
    auto seq = [](int first, int last) {
        QList<int> pages;
        for (int p = first; p <= last; ++p)
            pages.append(p);
        return pages;
    };
    // From and to are moved to the nearest page, so 0 to 2 gives pages 1 and 2, and 9 to 9999
    // gives 9 and 10. A selection treats 0 differently: there it is dropped.
    const RangeCase cases[] = {
        {RangeKind::All, u"", u"", u"", 3, {1, 2, 3}, false, "every page"},
        {RangeKind::All, u"", u"", u"", 30000, seq(1, 30000), false, "30,000 cards are 30,000 pages, not 1 to 9999"},
        {RangeKind::All, u"", u"", u"", 0, {}, true, "an empty document has nothing to print"},
        {RangeKind::Pages, u"2", u"4", u"", 10, {2, 3, 4}, false, "from and to"},
        {RangeKind::Pages, u"", u"3", u"", 10, {1, 2, 3}, false, "empty from: the first page"},
        {RangeKind::Pages, u"8", u"", u"", 10, {8, 9, 10}, false, "empty to: the last page"},
        {RangeKind::Pages, u"0", u"2", u"", 10, {1, 2}, false, "page 0 is the first"},
        {RangeKind::Pages, u"9", u"9999", u"", 10, {9, 10}, false, "past the end is the last"},
        {RangeKind::Pages, u"5", u"2", u"", 10, {}, true, "backwards names no page"},
        {RangeKind::Pages, u"1x", u"2", u"", 10, {}, true, "a pasted letter cannot be read"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.why);
        PageRange range{c.kind, QString::fromUtf16(c.from), QString::fromUtf16(c.to), QString::fromUtf16(c.selection)};
        // Starts with a stale text, so the check below also proves that a successful call clears
        // an earlier message.
        QString error = QStringLiteral("old");
        EXPECT_EQ(pagesOfRange(range, c.pageCount, &error), c.expected);
        EXPECT_EQ(!error.isEmpty(), c.error) << error.toStdString();
    }
}

TEST(PageRange, SelectionText)
{
    const RangeCase cases[] = {
        {RangeKind::Selection, u"", u"", u"1-3,5", 10, {1, 2, 3, 5}, false, "a range and a number"},
        {RangeKind::Selection, u"", u"", u"5,1-2", 10, {5, 1, 2}, false, "in the order typed"},
        {RangeKind::Selection, u"", u"", u"2,2,1-3", 10, {2, 1, 3}, false, "a page printed once"},
        {RangeKind::Selection, u"", u"", u"8-", 10, {8, 9, 10}, false, "open end: to the last page"},
        {RangeKind::Selection, u"", u"", u"-2", 10, {1, 2}, false, "open start: from the first"},
        {RangeKind::Selection, u"", u"", u" 1 - 2 , 4 ", 10, {1, 2, 4}, false, "pasted blanks"},
        {RangeKind::Selection, u"", u"", u"1,,3,", 10, {1, 3}, false, "empty parts say nothing"},
        {RangeKind::Selection, u"", u"", u"9-12", 10, {9, 10}, false, "a range past the end stops at it"},
        {RangeKind::Selection, u"", u"", u"0,2", 10, {2}, false, "page 0 is not a page"},
        {RangeKind::Selection, u"", u"", u"12,15", 10, {}, true, "no page of it exists: a message"},
        {RangeKind::Selection, u"", u"", u"", 10, {}, true, "nothing typed: a message, not every page"},
        {RangeKind::Selection, u"", u"", u",", 10, {}, true, "only commas"},
        {RangeKind::Selection, u"", u"", u"3-1", 10, {}, true, "backwards range"},
        {RangeKind::Selection, u"", u"", u"1-2-3", 10, {}, true, "two hyphens"},
        {RangeKind::Selection, u"", u"", u"-", 10, {}, true, "a hyphen alone"},
        {RangeKind::Selection, u"", u"", u"1;3", 10, {}, true, "a semicolon pasted in"},
        {RangeKind::Selection, u"", u"", u"side 2", 10, {}, true, "words"},
        {RangeKind::Selection, u"", u"", u"1,a", 10, {}, true, "one bad part spoils the whole text: nothing prints"},
        {RangeKind::Selection, u"", u"", u"99999999999999999999", 10, {}, true, "huge: past the end, no page"},
        {RangeKind::Selection,
         u"",
         u"",
         u"29999-99999999999999999999",
         30000,
         {29999, 30000},
         false,
         "a huge end is the last page"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.why);
        PageRange range{c.kind, QString::fromUtf16(c.from), QString::fromUtf16(c.to), QString::fromUtf16(c.selection)};
        QString error;
        // Parts are read from left to right and a page already taken is skipped: 2,2,1-3 gives 2,
        // then nothing, then 1 and 3, so the order is 2, 1, 3. A part that cannot be read empties
        // the whole result, whereas a part without an existing page is just left out.
        EXPECT_EQ(pagesOfRange(range, c.pageCount, &error), c.expected);
        EXPECT_EQ(!error.isEmpty(), c.error) << error.toStdString();
    }
}

TEST(PageRange, AnUnreadableSelectionSaysSoInDanishWithTheText)
{
    QString error;
    EXPECT_TRUE(pagesOfRange({RangeKind::Selection, {}, {}, QStringLiteral("1-2-3")}, 5, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("De udvalgte sider kan ikke læses: \"1-2-3\".\r\n"
                                    "Skriv sidenumre og sideområder adskilt af komma, f.eks. 1-3,5."));
    // 7 can be read but lies beyond page 5, which calls for a different message. The same error
    // string is used again, so the new text has to replace the one from the call above.
    EXPECT_TRUE(pagesOfRange({RangeKind::Selection, {}, {}, QStringLiteral("7")}, 5, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Ingen af de valgte sider findes i udskriften, som har side 1 til 5."));
}

TEST(PrinterMatching, ExactWithoutCaseThenContainingThenNone)
{
    // The order matters: Kontor-Laser comes before kontor, so a search that took the first name
    // containing KONTOR would stop at index 0 instead of the exact match at 2.
    const QStringList installed{QStringLiteral("Kontor-Laser"), QStringLiteral("HP LaserJet 4050 PCL6"),
                                QStringLiteral("kontor"), QStringLiteral("Etiketter")};
    struct Case
    {
        const char16_t* current;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {u"KONTOR", 2, "the exact name without regard to case wins over an earlier name that contains it"},
        {u"Kontor-Laser", 0, "exact"},
        {u"LaserJet 4050", 1, "the first name that contains it"},
        {u"laser", 0, "containing, without regard to case: the first of two"},
        {u"Farveprinter", -1, "none: the window says so and takes the first"},
        {u"", 0, "no printer chosen: the first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(matchPrinter(installed, QString::fromUtf16(c.current)), c.expected);
    }
    // An empty list gives -1 even for an empty name, which gives index 0 when printers are
    // installed.
    EXPECT_EQ(matchPrinter({}, QStringLiteral("Kontor")), -1);
    EXPECT_EQ(matchPrinter({}, QString()), -1);
}

TEST(PrinterMatching, TheMessageNamesThePrinterAndTheInstalledOnes)
{
    EXPECT_EQ(missingPrinterMessage(QStringLiteral("Farve"), {QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("Kunne ikke finde valgte printer: \"Farve\"\r\nA\r\nB"));
}

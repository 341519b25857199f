/*
 * Writes a two-page sample document in the pdf, html, rtf, txt and ndr formats and checks what a
 * reader of the result gets back. PDF and RTF go through command line tools, HTML through
 * QTextDocument, plain text against a golden file, and the snapshot through its own loader. The
 * fixture builds the document anew for each test in a temporary folder, so the fixture's tests
 * pass nothing on to each other. The escape and grid tests need no document and run without it.
 * The last tests cover refusals: damaged snapshots, unwritable targets and unknown format names
 * must end in an Error with a Danish message.
 */
#include "PrintTestSupport.h"

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "printing/ReportCanvas.h"
#include "printing/ReportWriters.h"
#include "printing/Snapshot.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;
using PrintTest::run;
using PrintTest::trickyName;

namespace {

// A file that cannot be opened is recorded as a failure and read as empty. EXPECT is used because
// a fatal ASSERT can only stand in a function returning void, so the caller runs on with the empty
// bytes.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
    return f.readAll();
}

// Runs the plain text writer in memory, which lets tests compare two documents without a file. The
// buffer writes straight into bytes, so bytes must be declared first and outlive it.
QByteArray textOf(const Document& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeText(document, buffer);
    return bytes;
}

// What every reader of a written file must find, page by page.
const QStringList firstPageTexts{QStringLiteral("Æblehøj Kaninklub"),
                                 QStringLiteral("Skue i Roskilde fra 11. til 12. januar 2025"),
                                 QStringLiteral("Kat.nr."),
                                 QStringLiteral("Søren Ærø, Ålborg"),
                                 trickyName,
                                 QStringLiteral("95,5"),
                                 QStringLiteral("Side 1")};
// Both texts are compared with regard to case, so "side to" and "Side 2" are separate things to
// find.
const QStringList secondPageTexts{QStringLiteral("Æ Ø Å æ ø å: side to"), QStringLiteral("Side 2")};

// Holds the folder, the sample document and its information for one test. Google Test makes a new
// fixture object per test, and the folder goes with it when the test ends.
class Writers : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may count on a usable
    // folder and exactly two pages. Only the title is set in m_info; whatever else the files say
    // about themselves comes from elsewhere.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_document = PrintTest::twoPageDocument(m_dir.path());
        ASSERT_EQ(m_document.pageCount(), 2);
        m_info.title = QStringLiteral("Prøveudskrift");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Checks go on after a miss, so one run names every missing text. Each wanted text must appear
    // unbroken: a line break or an extra space inside it counts as missing.
    void expectAll(const QString& text, const QStringList& wanted)
    {
        for (const QString& w : wanted)
            EXPECT_TRUE(text.contains(w)) << "missing: " << qPrintable(w) << "\nin:\n" << qPrintable(text);
    }

    QTemporaryDir m_dir;
    Document m_document;
    DocumentInfo m_info;
};

} // namespace

// The order of the list is part of the contract, not just its contents. Names are what the code
// passes to writeDocument; display names and patterns are separate strings.
TEST_F(Writers, RegisteredByNameInTheListsOrder)
{
    QStringList names, displayNames;
    for (const WriterInfo& w : fileRenderers()) {
        names << w.name;
        displayNames << w.displayName;
    }
    EXPECT_EQ(names, QStringList({"pdf", "html", "rtf", "txt"}));
    EXPECT_EQ(displayNames,
              QStringList({"Adobe Acrobat (PDF)", "Web Page (HTML)", "Rich Text Format (RTF)", "Plain Text (TXT)"}));
    EXPECT_EQ(writerByName(QStringLiteral("html"))->patterns, QStringList({"*.html", "*.htm"}));
    // The snapshot format is found by name although the list above does not contain it, so code
    // that walks fileRenderers() must add it separately. An unknown name gives a null pointer
    // instead of an error.
    ASSERT_NE(writerByName(QStringLiteral("ndr")), nullptr);
    EXPECT_EQ(writerByName(QStringLiteral("doc")), nullptr);
}

TEST_F(Writers, PdfHasItsPagesFontsTextAndOneLogo)
{
    const QString file = path(QStringLiteral("udskrift.pdf"));
    writeDocument(m_document, QStringLiteral("pdf"), file, m_info);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << qPrintable(info);
    // A4 is 595.28 by 841.89 points, so a tool may report the height as 841.89 or rounded to 842;
    // the pattern takes both.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Prøveudskrift\\n")))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Gobelinox\\n")))) << qPrintable(info);
    // The rest of what the document says about itself is in its information too (the producer is the PDF
    // library's own).
    for (const char* field : {"Author", "Subject", "Keywords"})
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromLatin1(field) + QStringLiteral(":\\s+Skue\\n"))))
            << field << "\n" << qPrintable(info);

    // pdftotext writes to standard output for "-" and ends each page with a form feed, so the
    // split gives one piece per page and possibly an empty one after the last. That is why the
    // size is checked as at least 2.
    const QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
                                  .split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    expectAll(pages[0], firstPageTexts);
    expectAll(pages[0], {QStringLiteral("Dommer")});
    expectAll(pages[1], secondPageTexts);

    // Every font embedded: the metric-compatible substitutes travel with the file.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    QString names;
    // The first two lines of pdffonts are the heading and its rule, hence mid(2).
    for (const QString& line : fonts.mid(2)) {
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << qPrintable(line);
        // Columns are counted from the end because a font type such as "CID TrueType" contains a
        // space and shifts those counted from the front. The last five are embedded, subset,
        // unicode, object number and generation: with nine columns the embedded flag is number 4.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << qPrintable(line);
        names += cols[0] + QLatin1Char(' ');
    }
    // Searched for as part of the name, since an embedded subset carries a tag before the family,
    // as in "ABCDEF+Carlito".
    for (const char* family : {"LiberationSans", "LiberationSerif", "Carlito"})
        EXPECT_TRUE(names.contains(QLatin1String(family))) << family << " in " << qPrintable(names);

    // The logo is drawn on both pages from one image object.
    const QStringList images =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<QString> objects;
    int uses = 0;
    for (const QString& line : images.mid(2)) {
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 12) << qPrintable(line);
        // In the listing column 2 is the type and column 10 the object number. A picture with
        // transparency has a second row for its mask, which is not a use of the logo and must not
        // be counted.
        if (cols[2] != QLatin1String("image"))
            continue;
        ++uses;
        objects.insert(cols[10]);
    }
    // Two uses with one distinct object number mean the picture is stored once and referred to
    // from both pages. Storing it per page would give two numbers.
    EXPECT_EQ(uses, 2);
    EXPECT_EQ(objects.size(), 1) << "one logo object: " << qPrintable(images.join(QLatin1Char('\n')));
}

// The HTML is checked twice: first as raw text, for escaping and structure, then parsed by
// QTextDocument, which turns the entities back and shows what a browser's reader would see.
TEST_F(Writers, HtmlIsOneFileWithEveryTextEscaped)
{
    const QString file = path(QStringLiteral("udskrift.html"));
    writeDocument(m_document, QStringLiteral("html"), file, m_info);
    const QString html = QString::fromUtf8(readAll(file));
    EXPECT_EQ(html.count(QStringLiteral("data:image/png;base64,")), 1) << "the logo inline, once";
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&{x}"))) << "the name must not become markup";
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;&amp;{x}\\")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"pg\"")), 2);

    QTextDocument read;
    read.setHtml(html);
    const QString plain = read.toPlainText();
    expectAll(plain, firstPageTexts + secondPageTexts + QStringList{QStringLiteral("Dommer")});
    // indexOf gives -1 for a missing text, which would pass this comparison; the expectAll above
    // catches that case.
    EXPECT_LT(plain.indexOf(QStringLiteral("Side 1")), plain.indexOf(QStringLiteral("side to"))) << "pages in order";
}

TEST_F(Writers, RtfReadsBackThroughUnrtf)
{
    const QString file = path(QStringLiteral("udskrift.rtf"));
    writeDocument(m_document, QStringLiteral("rtf"), file, m_info);
    // Latin-1 maps each byte to one character, so the counts and searches below work on the file's
    // bytes whatever they are.
    const QString rtf = QString::fromLatin1(readAll(file));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("<b>&\\{x\\}\\\\"))) << "braces and backslash escaped";
    // An escaped brace is text and does not open or close a group, so it is taken out of both
    // totals. The sample name has one of each kind.
    EXPECT_EQ(rtf.count(QLatin1Char('{')) - rtf.count(QStringLiteral("\\{")),
              rtf.count(QLatin1Char('}')) - rtf.count(QStringLiteral("\\}")))
        << "groups balance";
    // Only the second of the two pages asks for a break before it. A break on the first as well
    // would give 2 here.
    EXPECT_EQ(rtf.count(QStringLiteral("\\pagebb")), 1) << "the second page starts a page";

    // unrtf writes the document's code page through as it stands.
    int exitCode = -1;
    const QString text = Codec::decodeCp1252(
        PrintTest::runRaw(QStringLiteral("unrtf"), {QStringLiteral("--text"), file}, &exitCode, m_dir.path()));
    EXPECT_EQ(exitCode, 0);
    expectAll(text, firstPageTexts + secondPageTexts + QStringList{QStringLiteral("Dommer")});
}

TEST(RtfEscape, EveryTextAsTyped)
{
    struct Case
    {
        const char16_t* text;
        const char* rtf;
    } cases[] = {
        {u"<b>&{x}\\", "<b>&\\{x\\}\\\\"},      {u"Æblehøj", "\\'c6bleh\\'f8j"}, {u"€ 5", "\\'80 5"},
        {u"Łódź", "\\u321?\\'f3d\\u378?"},      {u"a\tb", "a\\tab b"},           {u"ny\nlinje", "ny linje"},
        {u"\U0001F407", "\\u-10179?\\u-9209?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfEscaped(QString::fromUtf16(c.text)), QString::fromLatin1(c.rtf));
}

TEST_F(Writers, PlainTextMatchesTheGoldenFile)
{
    const QString file = path(QStringLiteral("udskrift.txt"));
    writeDocument(m_document, QStringLiteral("txt"), file, m_info);
    const QByteArray actual = readAll(file);
    EXPECT_EQ(actual.count('\f'), 2) << "a form feed per page";
    EXPECT_TRUE(actual.endsWith('\f'));
    // Decoding replaces an invalid byte by U+FFFD, which encodes to three other bytes, so only
    // valid UTF-8 survives the round trip unchanged.
    EXPECT_TRUE(QString::fromUtf8(actual).toUtf8() == actual) << "UTF-8";
    // A4 is 8.27 inches wide, so ten characters per inch give 82.7, rounded up to 83. Trimming
    // also drops the carriage return and the form feed.
    for (const QByteArray& line : actual.split('\n'))
        EXPECT_LE(QString::fromUtf8(line).trimmed().size(), 83) << "fits 10 characters per inch across A4";

    // The macro must expand to a string literal, since it is joined to the file name by the
    // compiler.
    const QString golden = QStringLiteral(SKUE_PRINT_GOLDEN "/two_pages.txt");
    const QByteArray expected = readAll(golden);
    if (actual != expected) {
        // Beside the test program, for a look and, when the change is meant, as the new golden file.
        QFile out(QStringLiteral("two_pages.actual.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        FAIL() << "differs from " << qPrintable(golden) << "; the output is in two_pages.actual.txt:\n"
               << actual.toStdString();
    }
}

// Text left of the page or above it is moved to the nearest edge instead of being dropped, and
// control characters become one space each, so that a stray form feed cannot pass for a page end.
TEST(PlainText, ControlCharactersAndTextsOffThePageNeverBreakTheGrid)
{
    Canvas canvas;
    canvas.printLeft(QStringLiteral("over kanten"), -3);
    // This y comes before that of "over kanten", so the two get separate rows with this one first.
    canvas.setY(-2);
    canvas.printLeft(QStringLiteral("over siden"), 1);
    canvas.home();
    canvas.println(QStringLiteral("før\fefter"));
    canvas.println(QStringLiteral("linje\r\nto\tfelt"));
    QByteArray bytes = textOf(canvas.finish());
    EXPECT_EQ(bytes.count('\f'), 1) << "one page, one form feed";
    EXPECT_TRUE(bytes.contains("før efter\r\n"));
    // Carriage return and line feed are replaced one by one, which gives two spaces after "linje";
    // the tab gives one.
    EXPECT_TRUE(bytes.contains("linje  to felt\r\n"));
    EXPECT_TRUE(bytes.startsWith("    over siden\r\n")) << "above the page: the first row";
    // "over kanten" and "før efter" share a row and both begin at its left edge. The later text is
    // set after the earlier one with a space between, not over it.
    EXPECT_TRUE(bytes.contains("\r\nover kanten før efter\r\n")) << "left of the page: the first column";

    // A page whose first line lies a hundredth above the edge.
    Canvas edge;
    edge.setY(-0.01);
    edge.printLeft(QStringLiteral("lige over"), 1);
    // x = 1 comes out as four columns, which is what a centimetre gives at ten characters per
    // inch: 1 / 2.54 * 10 = 3.94.
    EXPECT_EQ(textOf(edge.finish()), QByteArray("    lige over\r\n\f"));
}

TEST_F(Writers, SnapshotSavedLoadedAndWrittenAgain)
{
    const QString file = path(QStringLiteral("udskrift.ndr"));
    writeDocument(m_document, QStringLiteral("ndr"), file, m_info);
    const Document loaded = loadSnapshotFile(file);
    EXPECT_EQ(loaded.pageCount(), 2);
    EXPECT_EQ(loaded.title, QStringLiteral("Prøveudskrift"));
    EXPECT_EQ(loaded.fonts, m_document.fonts);
    EXPECT_EQ(loaded.pens, m_document.pens);
    ASSERT_EQ(loaded.pictures.size(), 1);
    EXPECT_EQ(loaded.pictures[0].size(), m_document.pictures[0].size());
    // Equal plain text covers the items and their places on the grid; the byte comparison that
    // follows covers everything the format stores.
    EXPECT_EQ(textOf(loaded), textOf(m_document));
    EXPECT_EQ(snapshotBytes(loaded), snapshotBytes(m_document)) << "a second save is the same file";

    // And the loaded document writes every format again.
    const QString pdf = path(QStringLiteral("igen.pdf"));
    writeDocument(loaded, QStringLiteral("pdf"), pdf, m_info);
    expectAll(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}), secondPageTexts);
}

// Each case spoils one thing in an otherwise good file, or saves a document with one fault, and
// expects an Error whose text fits that fault. The messages are checked in part only, so their
// wording can change around the expected words.
TEST_F(Writers, BadSnapshotsAreRefusedInDanish)
{
    const QByteArray good = snapshotBytes(m_document);
    // Eight leading bytes, a four-byte version, a four-byte length and the title at two bytes a
    // character. For the 13 characters of "Prøveudskrift" that is 8 + 4 + 4 + 26 = 42, where the
    // font count begins. A change to the file's head must be followed here.
    const qsizetype afterTitle = 8 + 4 + 4 + 2 * m_document.title.size();
    // Overwrites as many bytes as it is given, so the file keeps its length and what follows keeps
    // its place. It works on a copy and leaves good as it was.
    auto with = [&good](qsizetype at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    auto pngAt = good.indexOf(QByteArray("\x89PNG", 4));
    ASSERT_GT(pngAt, 0);

    // A document whose item points past its tables, written by hand.
    Document badRef;
    badRef.fonts.append(FontEntry{QStringLiteral("Arial"), 10, Regular, 0});
    badRef.pages.resize(1);
    badRef.pages[0].text = QStringLiteral("abc");
    Item item;
    // The table has one font, so 0 is the only valid reference.
    item.ref = 3;
    item.textLength = 3;
    badRef.pages[0].items.push_back(item);
    // From here each document is a copy of an earlier one with that one's fault repaired or
    // removed, so that just the new fault is left to be found. This one reads characters 2 to 4 of
    // a text of three: 2 + 3 = 5 is past the end.
    Document badSlice = badRef;
    badSlice.pages[0].items[0].ref = 0;
    badSlice.pages[0].items[0].textStart = 2;
    Document badPlace = badSlice;
    badPlace.pages[0].items[0].textStart = 0;
    // Every ordered comparison with NaN is false, so a check written as "too small or too large"
    // would let it through.
    badPlace.pages[0].items[0].x1 = std::numeric_limits<float>::quiet_NaN();
    // The copied item still has its bad slice, so the items are cleared to leave the missing width
    // as the only fault.
    Document badPage = badSlice;
    badPage.pages[0].items.clear();
    badPage.pages[0].width = 0;

    struct Case
    {
        QByteArray bytes;
        const char* expected;
        const char* why;
    } cases[] = {
        {QByteArray(), "er ikke en udskriftsfil fra dette program", "empty file"},
        {QByteArray("%PDF-1.4 not ours"), "er ikke en udskriftsfil fra dette program", "another program's file"},
        {with(8, QByteArray("\x02\x00\x00\x00", 4)), "anden udgave af programmet (filversion 2)", "a newer version"},
        {good.left(14), "beskadiget", "cut inside the title"},
        {good.left(good.size() / 2), "beskadiget", "cut in the middle"},
        {good.left(good.size() - 1), "beskadiget", "one byte short"},
        {good + "x", "beskadiget", "trailing bytes"},
        {with(afterTitle, QByteArray("\xff\xff\xff\xff", 4)), "beskadiget", "a font count beyond reason"},
        {with(pngAt, QByteArray("JUNK")), "ugyldigt billede", "a picture that is not one"},
        {snapshotBytes(badRef), "ugyldigt element", "a font reference past the table"},
        {snapshotBytes(badSlice), "ugyldigt element", "text beyond the page's text"},
        {snapshotBytes(badPlace), "ugyldig placering", "a position that is not a number"},
        {snapshotBytes(badPage), "ugyldig sidestørrelse", "a page without size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Caught by hand instead of with EXPECT_THROW because the message is examined. An
        // exception of another type is not caught here and fails the test.
        try {
            readSnapshot(c.bytes, QStringLiteral("katalog.ndr"));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << qPrintable(e.message());
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Filen \"katalog.ndr\""))) << qPrintable(e.message());
        }
    }
    // The untouched bytes are accepted, so the refusals above come from the changes made to them.
    EXPECT_NO_THROW(readSnapshot(good));

    try {
        loadSnapshotFile(path(QStringLiteral("findes-ikke.ndr")));
        ADD_FAILURE() << "a missing file opened";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("kunne ikke åbnes"))) << qPrintable(e.message());
    }
}

TEST_F(Writers, AFailedWriteSaysSoAndLeavesNoHalfFile)
{
    const QString folder = path(QStringLiteral("findes-ikke"));
    // The snapshot writer is added by hand because fileRenderers() leaves it out.
    for (const WriterInfo& writer : fileRenderers() + QList<WriterInfo>{snapshotWriter()}) {
        SCOPED_TRACE(qPrintable(writer.name));
        const QString file = folder + QStringLiteral("/udskrift.") + writer.name;
        try {
            writeDocument(m_document, writer.name, file, m_info);
            ADD_FAILURE() << "written into a missing folder";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Udskriften kunne ikke gemmes i filen \"") + file))
                << qPrintable(e.message());
        }
        EXPECT_FALSE(QFile::exists(file));
    }

    // An unknown writer touches nothing; a good write replaces the old file whole.
    const QString file = path(QStringLiteral("gammel.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel");
    }
    EXPECT_THROW(writeDocument(m_document, QStringLiteral("doc"), file, m_info), Error);
    EXPECT_EQ(readAll(file), QByteArray("gammel"));
    writeDocument(m_document, QStringLiteral("txt"), file, m_info);
    // Equality with the whole text shows that nothing of the old contents is left before or after
    // the new.
    EXPECT_EQ(readAll(file), textOf(m_document));
}

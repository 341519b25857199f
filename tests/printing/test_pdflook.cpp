// The PDF files look as Qt's PDF engine drew the same pages: for every printout of the shared show, the text read
// back with pdftotext is the same, and the pages rendered with pdftoppm at 100 dpi differ in no more than a small
// share of their pixels (the edges of glyphs and lines). Qt's drawing is the reference: it is what the preview
// and the printer still use.

#include "PrintoutShow.h"

#include "PrintTestSupport.h"
#include "common/Dialogs.h"
#include "printing/PagePainter.h"
#include "printing/PageElements.h"
#include "printing/PrintJobs.h"
#include "printing/ShowLists.h"
#include "printing/ReportWriters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// The pages as Qt's PDF engine draws them through the page painter, the way the program wrote its PDF files
// before.
void writeWithQt(const Document& document, const QString& file)
{
    QPdfWriter writer(file);
    writer.setResolution(1200);
    const auto layoutOf = [](const Page& page) {
        const double shortSide = std::min(page.width, page.height), longSide = std::max(page.width, page.height);
        return QPageLayout(QPageSize(QSizeF(shortSide * 10, longSide * 10), QPageSize::Millimeter),
                           page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    };
    writer.setPageLayout(layoutOf(document.pages.front()));
    QPainter painter(&writer);
    PagePainter pages(document, 1200);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(document.pages[std::size_t(i)]));
            writer.newPage();
        }
        pages.paint(painter, i);
    }
}

QString pdfText(const QString& pdf)
{
    int code = -1;
    const QString text = PrintTest::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &code);
    EXPECT_EQ(code, 0);
    return text;
}

// The words of a PDF's text, sorted: the reading order pdftotext guesses from the drawing order is no part of
// the look. Qt's files give the "ti" ligature back as a blank (Carlito draws "ti" as one glyph and Qt's file
// maps it to nothing), so the pair is read as a blank in both before they are compared.
QStringList words(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("ti"), QStringLiteral(" "));
    QStringList list = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

QList<QImage> rendered(const QString& pdf, const QString& prefix, int pages)
{
    int code = -1;
    PrintTest::runRaw(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-l"),
                       QString::number(pages), pdf, prefix},
                      &code);
    EXPECT_EQ(code, 0);
    QList<QImage> images;
    const QDir dir = QFileInfo(prefix).dir();
    for (const QString& name : dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.pgm")}, QDir::Files,
                                             QDir::Name))
        images << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return images;
}

// The share of pixels whose grey differs by more than a quarter of the range.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(int(p[x]) - int(q[x])) > 64 ? 1 : 0;
    }
    return double(differing) / double(qint64(a.width()) * a.height());
}

} // namespace

TEST(PdfLook, EveryPrintoutReadsAndLooksAsQtDrewIt)
{
    PrintoutShow show;
    DialogSeam::enable();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int n = 1; n <= printoutCount; ++n) {
        SCOPED_TRACE(printoutCaption(n).toStdString());
        PrintChoice choice;
        choice.printout = n;
        choice.catalogueFrontPage = n == poCatalogue || n == poCombined1;
        choice.frontPageLogo = choice.catalogueFrontPage;
        choice.frontPageTexts = {QStringLiteral("<b>Landsudstilling</b>"), QStringLiteral("Ærø"),
                                 QStringLiteral("11.-12. januar"), QStringLiteral("Åben for alle"),
                                 QStringLiteral("Fynsk Kaninavlerforening")};
        choice.cageCardInstructions = cageCardInstructions(show.dm());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        const std::optional<Document> document = renderChoice(show.dm(), choice);
        DialogSeam::takeShown();
        ASSERT_TRUE(document.has_value());
        if (document->pages.empty())
            continue;
        const QString ours = dir.filePath(QStringLiteral("ours%1.pdf").arg(n));
        const QString qt = dir.filePath(QStringLiteral("qt%1.pdf").arg(n));
        writeDocument(*document, QStringLiteral("pdf"), ours);
        writeWithQt(*document, qt);

        QStringList onlyOurs = words(pdfText(ours)), onlyQt = words(pdfText(qt));
        for (qsizetype i = onlyOurs.size() - 1; i >= 0; --i) {
            if (onlyQt.removeOne(onlyOurs[i]))
                onlyOurs.removeAt(i);
        }
        EXPECT_TRUE(onlyOurs.isEmpty() && onlyQt.isEmpty())
            << "only ours: " << onlyOurs.join(QLatin1Char(' ')).toStdString()
            << "\nonly Qt's: " << onlyQt.join(QLatin1Char(' ')).toStdString();
        const int pages = std::min(document->pageCount(), 3);
        const QList<QImage> a = rendered(ours, dir.filePath(QStringLiteral("o%1").arg(n)), pages);
        const QList<QImage> b = rendered(qt, dir.filePath(QStringLiteral("q%1").arg(n)), pages);
        ASSERT_EQ(a.size(), pages);
        ASSERT_EQ(b.size(), pages);
        // The glyphs' edges are smoothed a little differently (about 1.3 % of an entry form's pixels); a text,
        // line or picture out of place differs by far more.
        for (int p = 0; p < pages; ++p)
            EXPECT_LT(differingShare(a[p], b[p]), 0.02) << "page " << p + 1;
    }
    DialogSeam::disable();
}

// Danish letters stay Danish letters, the turned word reads upwards, the fonts are embedded as subsets and the
// document says what it is.
TEST(PdfLook, LettersTurnedTextFontsAndInformation)
{
    QTemporaryDir dir;
    const Document document = PrintTest::twoPageDocument(dir.path());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    DocumentInfo info;
    info.title = QStringLiteral("Katalog – Ærø");
    writeDocument(document, QStringLiteral("pdf"), pdf, info);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Søren Ærø, Ålborg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Æ Ø Å æ ø å: side to")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dommer")));

    int code = -1;
    const QString fonts = PrintTest::run(QStringLiteral("pdffonts"), {pdf}, &code);
    EXPECT_EQ(code, 0);
    for (const char* family : {"LiberationSans", "LiberationSerif", "Carlito"})
        EXPECT_TRUE(fonts.contains(QLatin1String(family))) << fonts.toStdString();
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.contains(QStringLiteral(" yes yes "))) << "embedded as a subset: " << line.toStdString();
    }
    const QString about = PrintTest::run(QStringLiteral("pdfinfo"), {pdf}, &code);
    for (const QString& expected :
         {QStringLiteral("Title:\\s+Katalog – Ærø\\n"), QStringLiteral("Creator:\\s+Gobelinox\\n"),
          QStringLiteral("Pages:\\s+2\\n")})
        EXPECT_TRUE(about.contains(QRegularExpression(expected))) << about.toStdString();
}

// The catalogue and the judging cards on a small show of a real database, compared with golden text files.

#include "PrintShow.h"

#include "PrintTestSupport.h"
#include "common/Dialogs.h"
#include "printing/Catalogue.h"
#include "printing/JudgingCards.h"
#include "printing/Regional.h"
#include "printing/ReportWriters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

QString goldenPath(const QString& name) { return QStringLiteral(SKUE_PRINT_GOLDEN "/") + name; }

QString asText(const Document& document)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.txt"));
    writeDocument(document, QStringLiteral("txt"), file);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Compares with the golden file; SKUE_UPDATE_GOLDEN=1 writes it instead (then read the diff before committing).
void expectGolden(const Document& document, const QString& name)
{
    const QString text = asText(document);
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIntValue("SKUE_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << name.toStdString();
}

QString pageText(const Page& page)
{
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts.join(QLatin1Char('|'));
}

class Printouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::enable();
        DialogSeam::takeShown();
    }
    void TearDown() override
    {
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    Document catalogue(const CatalogueOptions& options)
    {
        const auto document = render(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, show.dm(), options); });
        EXPECT_TRUE(document.has_value());
        return document ? *document : Document();
    }
    CatalogueOptions defaultOptions()
    {
        CatalogueOptions o;
        o.openingTexts = catalogueOpeningTexts(show.dm());
        o.frontPageTexts = catalogueFrontPageTexts(show.dm());
        return o;
    }
    std::pair<Document, JudgingCardRun> cards(const JudgingCardOptions& options)
    {
        JudgingCardRun run;
        const auto document =
            render(judgingCardPageSetup(options), [&](Canvas& c) { run = printJudgingCards(c, show.dm(), options); });
        EXPECT_TRUE(document.has_value());
        return {document ? *document : Document(), run};
    }

    Regional::Pin danish{QLocale(QLocale::Danish, QLocale::Denmark)};
    PrintShow show;
};

} // namespace

TEST_F(Printouts, CatalogueWithJudgesAndPageNumbers)
{
    CatalogueOptions options = defaultOptions();
    options.judges = true;
    options.pageNumbers = true;
    const Document document = catalogue(options);
    expectGolden(document, QStringLiteral("catalogue.txt"));

    const QString all = pageText(document.pages[0]);
    EXPECT_TRUE(all.contains(QStringLiteral("Dommer: Søren Ørum"))) << "the judge of the variant's first animal";
    EXPECT_EQ(all.count(QStringLiteral("Dommer: ")), 1) << "Mørkgrå's first animal has no points: no judge";
    EXPECT_TRUE(all.contains(QStringLiteral("Side 1")));
}

TEST_F(Printouts, CatalogueWithFrontPageWithoutJudgesOrPageNumbers)
{
    CatalogueOptions options = defaultOptions();
    options.frontPage = true;
    const Document document = catalogue(options);
    expectGolden(document, QStringLiteral("catalogue-frontpage.txt"));
    for (const Page& page : document.pages) {
        EXPECT_FALSE(pageText(page).contains(QStringLiteral("Side "))) << "no page numbers unless asked for";
        EXPECT_FALSE(pageText(page).contains(QStringLiteral("Dommer: ")));
    }
}

TEST_F(Printouts, JudgingCardsBlankA5AndHerdBookA4)
{
    struct Case
    {
        JudgingCardOptions options;
        const char* golden;
        int pages;
    } cases[] = {
        {{CardPaper::A5, false}, "cards-a5.txt", 11},
        {{CardPaper::A4Two, true}, "cards-a4-herdbook.txt", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto [document, run] = cards(c.options);
        EXPECT_EQ(run.cards, 11);
        EXPECT_TRUE(run.stopped.isEmpty());
        EXPECT_EQ(document.pageCount(), c.pages);
        expectGolden(document, QString::fromLatin1(c.golden));
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

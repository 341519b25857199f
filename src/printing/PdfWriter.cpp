#include "printing/PagePainter.h"
#include "printing/ReportWriters.h"

#include "common/Errors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace Gobelinox::Print {

namespace {

constexpr int pdfDpi = 1200;

QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// Title and creator go into the document information; the rest of what the PDF says about itself (author,
// subject, keywords, producer) Qt can only carry in the XMP packet, so the packet holds all of it.
QByteArray xmpPacket(const DocumentInfo& info)
{
    const QString xmp =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                       " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>\n"
                       "<pdf:Keywords>%4</pdf:Keywords>\n"
                       "<pdf:Producer>%5</pdf:Producer>\n"
                       "<xmp:CreatorTool>%6</xmp:CreatorTool>\n"
                       "</rdf:Description>\n"
                       "</rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end='w'?>")
            .arg(xmlEscaped(info.title), xmlEscaped(info.author), xmlEscaped(info.subject), xmlEscaped(info.keywords),
                 xmlEscaped(info.producer), xmlEscaped(info.creator));
    return xmp.toUtf8();
}

// A4 and A5 by their names, so that viewers and printers see the paper they know.
QPageLayout layoutOf(const Page& page)
{
    const double w = page.width, h = page.height;
    const double shortSide = std::min(w, h), longSide = std::max(w, h);
    const QPageLayout::Orientation orientation = w > h ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageSize size;
    if (std::abs(shortSide - 21.0) < 0.01 && std::abs(longSide - 29.7) < 0.01)
        size = QPageSize(QPageSize::A4);
    else if (std::abs(shortSide - 14.8) < 0.01 && std::abs(longSide - 21.0) < 0.01)
        size = QPageSize(QPageSize::A5);
    else
        size = QPageSize(QSizeF(shortSide * 10, longSide * 10), QPageSize::Millimeter);
    return QPageLayout(size, orientation, QMarginsF());
}

} // namespace

void writePdf(const Document& document, QIODevice& device, const DocumentInfo& info)
{
    QPdfWriter writer(&device);
    writer.setResolution(pdfDpi);
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    writer.setDocumentXmpMetadata(xmpPacket(info));
    if (document.pages.empty()) {
        // A document without pages still makes a valid PDF with one empty page.
        writer.setPageLayout(layoutOf(Page()));
        QPainter painter(&writer);
        return;
    }
    writer.setPageLayout(layoutOf(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("PDF-filen kunne ikke oprettes."));
    PagePainter pages(document, pdfDpi);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(document.pages[std::size_t(i)]));
            writer.newPage();
        }
        pages.paint(painter, i);
    }
    painter.end();
}

} // namespace Gobelinox::Print

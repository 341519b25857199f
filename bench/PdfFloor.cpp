/*
 * Draws a laid-out document straight into a cairo PDF surface and returns how many bytes cairo
 * produced. Fonts and pictures are prepared once up front, then each page's items are drawn by
 * kind in page order. Cairo hands its output to a callback in pieces, and the callback shares a
 * small sink with the drawing function: it counts the bytes and passes them to a file if there is
 * one.
 */
#include "PdfFloor.h"

#include "printing/FontMap.h"

#include <QFile>
#include <cairo-pdf.h>
#include <cairo.h>
#include <vector>

namespace BenchFloor {

using namespace Gobelinox::Print;

namespace {

struct Sink
{
    QFile* file = nullptr;
    qint64 bytes = 0;
};

cairo_status_t write(void* closure, const unsigned char* data, unsigned int length)
{
    auto* sink = static_cast<Sink*>(closure);
    sink->bytes += length;
    // A short write counts as a failure too; the error status makes cairo stop producing output.
    if (sink->file && sink->file->write(reinterpret_cast<const char*>(data), length) != qint64(length))
        return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

qint64 cairoPdf(const Document& document, const QString& fileName)
{
    // Points per centimetre, about 28.35: page and item coordinates are in centimetres, so a page
    // 21 wide becomes about 595 points.
    constexpr double pt = 72.0 / 2.54;
    QFile file(fileName);
    Sink sink;
    if (!fileName.isEmpty() && file.open(QIODevice::WriteOnly))
        sink.file = &file;
    // Needs at least one page; its size only starts the surface, as every page sets its own below.
    const Page& first = document.pages.front();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, &sink, first.width * pt, first.height * pt);
    cairo_t* cr = cairo_create(surface);
    std::vector<cairo_font_face_t*> fonts;
    for (const FontEntry& f : document.fonts)
        fonts.push_back(cairo_toy_font_face_create(FontMap::installedFamily(f.family).toUtf8().constData(),
                                                   (f.style & Italic) ? CAIRO_FONT_SLANT_ITALIC
                                                                      : CAIRO_FONT_SLANT_NORMAL,
                                                   (f.style & Bold) ? CAIRO_FONT_WEIGHT_BOLD
                                                                    : CAIRO_FONT_WEIGHT_NORMAL));
    // Cairo does not copy the pixels given to it, so these converted images must outlive the
    // surfaces made from them. Growing the vector moves only the QImage handles, not their pixel
    // data.
    std::vector<QImage> images;
    std::vector<cairo_surface_t*> pictures;
    for (const QImage& p : document.pictures) {
        images.push_back(p.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        pictures.push_back(cairo_image_surface_create_for_data(const_cast<uchar*>(images.back().constBits()),
                                                               CAIRO_FORMAT_ARGB32, images.back().width(),
                                                               images.back().height(),
                                                               int(images.back().bytesPerLine())));
    }
    // Measured in the units in force when a stroke is made, so under the page scale this is 0.02
    // cm, about 0.57 points.
    cairo_set_line_width(cr, 0.02);
    for (const Page& page : document.pages) {
        // Cairo takes a page size only before anything is drawn on that page.
        cairo_pdf_surface_set_size(surface, page.width * pt, page.height * pt);
        cairo_save(cr);
        cairo_scale(cr, pt, pt);
        for (const Item& item : page.items) {
            switch (item.kind) {
            case ItemKind::Text: {
                cairo_set_font_face(cr, fonts[item.ref]);
                // Sizes are in points but the page is scaled to centimetres: 12 / 28.35 gives
                // 0.42, which the scale turns back into 12.
                cairo_set_font_size(cr, document.fonts[item.ref].size / pt);
                cairo_move_to(cr, item.x1, item.y1);
                cairo_show_text(cr, page.textOf(item).toUtf8().constData());
                break;
            }
            case ItemKind::Line:
                cairo_move_to(cr, item.x1, item.y1);
                cairo_line_to(cr, item.x2, item.y2);
                cairo_stroke(cr);
                break;
            case ItemKind::CellBox:
            case ItemKind::Frame:
            case ItemKind::CheckBox:
                cairo_rectangle(cr, item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1);
                cairo_stroke(cr);
                break;
            case ItemKind::Picture: {
                const QImage& image = images[item.ref];
                cairo_save(cr);
                cairo_translate(cr, item.x1, item.y1);
                // One image pixel becomes one unit, so the picture fills its box: 400 pixels
                // across 4 cm give a scale of 0.01.
                cairo_scale(cr, (item.x2 - item.x1) / image.width(), (item.y2 - item.y1) / image.height());
                cairo_set_source_surface(cr, pictures[item.ref], 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                break;
            }
            }
        }
        cairo_restore(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through the callback, so the byte count is complete
    // only after this and the sink must still exist.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    for (cairo_surface_t* s : pictures)
        cairo_surface_destroy(s);
    for (cairo_font_face_t* f : fonts)
        cairo_font_face_destroy(f);
    return sink.bytes;
}

} // namespace BenchFloor

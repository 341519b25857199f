#include "printing/ReportWriters.h"

#include "common/Errors.h"
#include "printing/FontMap.h"

#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>
#include <memory>
#include <unordered_map>
#include <vector>

// The PDF files are drawn with cairo's PDF surface: four times as fast as Qt's PDF engine on the same pages, with
// the fonts embedded as subsets. The fonts are the very files the canvas measured with (the font map's family
// through fontconfig, as Qt finds them), and the texts are shaped by HarfBuzz with kerning, as Qt shapes them, so
// every glyph sits where the measured layout put it.
namespace Gobelinox::Print {

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

// One installed font file, opened once for the life of the program: FreeType face, cairo's face over it and a
// HarfBuzz font for shaping. cairo keeps faces in caches of its own, so neither the face nor the library behind it
// may ever be freed while the program runs.
struct LoadedFont
{
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    hb_font_t* shaper = nullptr;
    double unitsPerEm = 1000;
    double underlinePosition = -0.1; // em, negative below the baseline
    double underlineThickness = 0.05;
    double strikeoutPosition = 0.26;
    double strikeoutThickness = 0.05;
};

FT_Library freetype()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            throw Error(QStringLiteral("Skrifttyperne kunne ikke indlæses (FreeType)."));
        return l;
    }();
    return library;
}

// The file fontconfig gives for a family in a style: the same choice Qt makes for the canvas's measurements.
std::pair<QByteArray, int> fontFile(const QString& family, bool bold, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::pair<QByteArray, int> found;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            found.first = QByteArray(reinterpret_cast<const char*>(file));
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            found.second = index;
        FcPatternDestroy(match);
    }
    if (found.first.isEmpty())
        throw Error(QStringLiteral("Skrifttypen \"%1\" findes ikke på denne computer.").arg(family));
    return found;
}

const LoadedFont& loadedFont(const FontEntry& entry)
{
    static QMutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<LoadedFont>> fonts;
    const QString family = FontMap::installedFamily(entry.family);
    const bool bold = entry.style & Bold, italic = entry.style & Italic;
    const QMutexLocker lock(&mutex);
    const std::string key = (family + QLatin1Char('/') + QString::number(int(bold)) + QString::number(int(italic)))
                                .toStdString();
    if (const auto found = fonts.find(key); found != fonts.end())
        return *found->second;

    const auto [file, index] = fontFile(family, bold, italic);
    auto font = std::make_unique<LoadedFont>();
    if (FT_New_Face(freetype(), file.constData(), index, &font->face) != 0)
        throw Error(QStringLiteral("Skrifttypen %1 kunne ikke læses.").arg(QString::fromUtf8(file)));
    font->cairoFace = cairo_ft_font_face_create_for_ft_face(font->face, 0);
    hb_blob_t* blob = hb_blob_create_from_file(file.constData());
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    hb_blob_destroy(blob);
    font->shaper = hb_font_create(face);
    hb_face_destroy(face);
    const FT_Face f = font->face;
    font->unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    hb_font_set_scale(font->shaper, int(font->unitsPerEm), int(font->unitsPerEm));
    if (f->underline_thickness > 0) {
        font->underlinePosition = f->underline_position / font->unitsPerEm;
        font->underlineThickness = f->underline_thickness / font->unitsPerEm;
    }
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        os2 && os2->yStrikeoutSize > 0) {
        font->strikeoutPosition = os2->yStrikeoutPosition / font->unitsPerEm;
        font->strikeoutThickness = os2->yStrikeoutSize / font->unitsPerEm;
    }
    return *fonts.emplace(key, std::move(font)).first->second;
}

// A text shaped once: its glyphs at their places from the text's start, in em, and the clusters that tie them to
// the text's bytes (so that the PDF's text can be selected and searched).
struct Shaped
{
    QByteArray utf8;
    std::vector<cairo_glyph_t> glyphs; // x, y in em from the start
    std::vector<cairo_text_cluster_t> clusters;
    double advance = 0; // em
};

Shaped shape(const LoadedFont& font, QStringView text)
{
    Shaped s;
    s.utf8 = text.toUtf8();
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, s.utf8.constData(), int(s.utf8.size()), 0, int(s.utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font.shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    s.glyphs.resize(count);
    double x = 0, y = 0;
    for (unsigned i = 0; i < count; ++i) {
        s.glyphs[i].index = info[i].codepoint;
        s.glyphs[i].x = (x + pos[i].x_offset) / font.unitsPerEm;
        s.glyphs[i].y = (y - pos[i].y_offset) / font.unitsPerEm;
        x += pos[i].x_advance;
        y -= pos[i].y_advance;
    }
    s.advance = x / font.unitsPerEm;
    // Clusters in text order: the glyphs of one cluster value together, each covering its bytes up to the next.
    for (unsigned i = 0; i < count;) {
        unsigned j = i;
        while (j < count && info[j].cluster == info[i].cluster)
            ++j;
        const unsigned end = j < count ? info[j].cluster : unsigned(s.utf8.size());
        s.clusters.push_back({int(end) - int(info[i].cluster), int(j - i)});
        i = j;
    }
    hb_buffer_destroy(buffer);
    return s;
}

// A page's size in points. A4 and A5 get the whole points a printer knows them by (595 × 842 and 420 × 595), so
// that viewers name the paper and a printer picks the right tray.
std::pair<double, double> pagePoints(const Page& page)
{
    const auto snap = [](double cm) {
        for (const auto& [paper, points] : {std::pair{29.7, 842.0}, {21.0, 595.0}, {14.8, 420.0}})
            if (std::abs(cm - paper) < 0.01)
                return points;
        return cm * kPointsPerCm;
    };
    return {snap(page.width), snap(page.height)};
}

cairo_status_t writeToDevice(void* closure, const unsigned char* data, unsigned int length)
{
    auto* device = static_cast<QIODevice*>(closure);
    return device->write(reinterpret_cast<const char*>(data), qint64(length)) == qint64(length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

class PdfPages
{
public:
    PdfPages(const Document& document, cairo_t* cr) : m_document(document), m_cr(cr)
    {
        m_fonts.resize(std::size_t(document.fonts.size()), nullptr);
        for (const QImage& picture : document.pictures) {
            // One surface per picture: cairo writes a surface it meets again only once.
            m_images.push_back(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            const QImage& image = m_images.back();
            m_pictures.push_back(cairo_image_surface_create_for_data(const_cast<uchar*>(image.constBits()),
                                                                     CAIRO_FORMAT_ARGB32, image.width(),
                                                                     image.height(), int(image.bytesPerLine())));
        }
    }
    ~PdfPages()
    {
        for (cairo_surface_t* s : m_pictures)
            cairo_surface_destroy(s);
    }
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    void paint(const Page& page)
    {
        cairo_t* cr = m_cr;
        cairo_save(cr);
        cairo_scale(cr, kPointsPerCm, kPointsPerCm);
        m_currentFont = -1;
        for (const Item& item : page.items) {
            switch (item.kind) {
            case ItemKind::Text: text(page, item); break;
            case ItemKind::Line:
                pen(item.ref);
                cairo_move_to(cr, item.x1, item.y1);
                cairo_line_to(cr, item.x2, item.y2);
                cairo_stroke(cr);
                break;
            case ItemKind::Frame:
                pen(item.ref);
                cairo_rectangle(cr, item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1);
                cairo_stroke(cr);
                break;
            case ItemKind::CellBox:
                pen(item.ref);
                if (item.flags & 1)
                    line(item.x1, item.y1, item.x1, item.y2);
                if (item.flags & 2)
                    line(item.x2, item.y1, item.x2, item.y2);
                if (item.flags & 4)
                    line(item.x1, item.y1, item.x2, item.y1);
                if (item.flags & 8)
                    line(item.x1, item.y2, item.x2, item.y2);
                cairo_stroke(cr);
                break;
            case ItemKind::CheckBox: checkBox(item); break;
            case ItemKind::Picture: picture(item); break;
            }
        }
        cairo_restore(cr);
    }

private:
    void line(double x1, double y1, double x2, double y2)
    {
        cairo_move_to(m_cr, x1, y1);
        cairo_line_to(m_cr, x2, y2);
    }

    void pen(int ref, double factor = 1.0)
    {
        const double width = ref < m_document.pens.size() ? m_document.pens[ref] : 0.02;
        // As thin as a line can be drawn, but never nothing: a 1200 dpi device's half dot.
        cairo_set_line_width(m_cr, std::max(width, 2.54 / 1200 / 2) * factor);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
    }

    void text(const Page& page, const Item& item)
    {
        if (item.ref >= m_document.fonts.size() || item.textLength == 0)
            return;
        const FontEntry& entry = m_document.fonts[item.ref];
        const LoadedFont*& font = m_fonts[item.ref];
        if (!font)
            font = &loadedFont(entry);
        const double em = entry.size / kPointsPerCm; // the font's size in centimetres
        const QStringView text = page.textOf(item);
        const Shaped& s = shaped(item.ref, *font, text);
        if (s.glyphs.empty())
            return;

        cairo_t* cr = m_cr;
        // The font is set outside the text's own save and restore, which would otherwise take it back each time;
        // most texts of a page share the font of the one before.
        if (m_currentFont != item.ref) {
            cairo_set_font_face(cr, font->cairoFace);
            cairo_set_font_size(cr, em);
            m_currentFont = item.ref;
        }
        cairo_save(cr);
        cairo_translate(cr, item.x1, item.y1);
        if (item.flags == 1)
            cairo_rotate(cr, -M_PI / 2);
        const QRgb colour = entry.color;
        cairo_set_source_rgb(cr, qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0);
        m_glyphs.resize(s.glyphs.size());
        for (std::size_t i = 0; i < s.glyphs.size(); ++i)
            m_glyphs[i] = {s.glyphs[i].index, s.glyphs[i].x * em, s.glyphs[i].y * em};
        cairo_show_text_glyphs(cr, s.utf8.constData(), int(s.utf8.size()), m_glyphs.data(), int(m_glyphs.size()),
                               s.clusters.data(), int(s.clusters.size()), cairo_text_cluster_flags_t(0));
        const auto rule = [&](double position, double thickness) {
            cairo_set_line_width(cr, thickness * em);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_move_to(cr, 0, -position * em);
            cairo_line_to(cr, s.advance * em, -position * em);
            cairo_stroke(cr);
        };
        if (entry.style & Underline)
            rule(font->underlinePosition - font->underlineThickness / 2, font->underlineThickness);
        if (entry.style & StrikeOut)
            rule(font->strikeoutPosition, font->strikeoutThickness);
        cairo_restore(cr);
    }

    // Card and list pages repeat most of their texts; a text is shaped once per font.
    const Shaped& shaped(int ref, const LoadedFont& font, QStringView text)
    {
        auto& perFont = m_shaped[ref];
        const QString key = text.toString();
        if (const auto found = perFont.constFind(key); found != perFont.constEnd())
            return *found;
        if (perFont.size() > 20000)
            perFont.clear(); // numbers and names rarely come again; keep the memory flat
        return *perFont.insert(key, shape(font, text));
    }

    void checkBox(const Item& item)
    {
        cairo_t* cr = m_cr;
        pen(item.ref);
        const double w = item.x2 - item.x1, h = item.y2 - item.y1;
        cairo_rectangle(cr, item.x1, item.y1, w, h);
        cairo_stroke(cr);
        if (item.flags != 1)
            return;
        pen(item.ref, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, item.x1 + w * 0.2, item.y1 + h * 0.55);
        cairo_line_to(cr, item.x1 + w * 0.42, item.y1 + h * 0.78);
        cairo_line_to(cr, item.x1 + w * 0.82, item.y1 + h * 0.22);
        cairo_stroke(cr);
    }

    void picture(const Item& item)
    {
        if (item.ref >= m_pictures.size())
            return;
        const QImage& image = m_images[item.ref];
        if (image.isNull())
            return;
        cairo_t* cr = m_cr;
        cairo_save(cr);
        cairo_rectangle(cr, item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1);
        cairo_clip(cr);
        cairo_translate(cr, item.x1, item.y1);
        cairo_scale(cr, (item.x2 - item.x1) / image.width(), (item.y2 - item.y1) / image.height());
        cairo_set_source_surface(cr, m_pictures[item.ref], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    const Document& m_document;
    cairo_t* m_cr;
    std::vector<const LoadedFont*> m_fonts;
    std::vector<QImage> m_images;
    std::vector<cairo_surface_t*> m_pictures;
    QHash<int, QHash<QString, Shaped>> m_shaped;
    std::vector<cairo_glyph_t> m_glyphs;
    int m_currentFont = -1;
};

} // namespace

void writePdf(const Document& document, QIODevice& device, const DocumentInfo& info)
{
    const Page blank; // a document without pages still makes a valid PDF with one empty page
    const Page& first = document.pages.empty() ? blank : document.pages.front();
    const auto [firstWidth, firstHeight] = pagePoints(first);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToDevice, &device, firstWidth, firstHeight);
    const auto metadata = [surface](cairo_pdf_metadata_t key, const QString& value) {
        cairo_pdf_surface_set_metadata(surface, key, value.toUtf8().constData());
    };
    metadata(CAIRO_PDF_METADATA_TITLE, info.title);
    metadata(CAIRO_PDF_METADATA_AUTHOR, info.author);
    metadata(CAIRO_PDF_METADATA_SUBJECT, info.subject);
    metadata(CAIRO_PDF_METADATA_KEYWORDS, info.keywords);
    metadata(CAIRO_PDF_METADATA_CREATOR, info.creator);
    cairo_t* cr = cairo_create(surface);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    try {
        PdfPages pages(document, cr);
        if (document.pages.empty())
            cairo_show_page(cr);
        for (const Page& page : document.pages) {
            const auto [width, height] = pagePoints(page);
            cairo_pdf_surface_set_size(surface, width, height);
            pages.paint(page);
            cairo_show_page(cr);
            if ((status = cairo_status(cr)) != CAIRO_STATUS_SUCCESS)
                break;
        }
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error(QStringLiteral("PDF-filen kunne ikke skrives: %1").arg(QString::fromUtf8(cairo_status_to_string(status))));
}

} // namespace Gobelinox::Print

// RTF: each page's texts as paragraphs in frames fixed to the page, its lines and boxes as drawing objects, its
// pictures as framed pictures. Word processors then show every text where the printout put it.
#include "common/Cp1252.h"
#include "printing/FontMap.h"
#include "printing/ReportWriters.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <cmath>

namespace Gobelinox::Print {

namespace {

// A twip is 1/1440 inch, so a centimetre is about 566.93 twips.
constexpr double twipsPerCm = 1440 / 2.54;
// A frame is made wider than its measured text, so that a word processor with other widths does not wrap it.
constexpr double frameSlack = 0.3;
// Pictures are stored at this resolution of their box, not at the logo file's own.
constexpr double pictureDpi = 200;

// Rounds to the nearest whole twip, as RTF takes no fractions: 21 cm gives 11906.
long tw(double cmValue) { return std::lround(cmValue * twipsPerCm); }

} // namespace

// Every text of the document goes through here: a name like `<b>&{x}\` must print as typed.
QString rtfEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Works on one UTF-16 unit at a time. An ø, which is F8 in code page 1252, comes out as
        // \'f8.
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            // The blank ends the control word and is not printed; without it a following letter
            // would be read as part of the word.
            out += QLatin1String("\\tab ");
        } else if (u < 32) {
            // Line breaks become a blank too. Written raw, RTF readers would skip them and the
            // words on both sides would run together.
            out += QLatin1Char(' ');
        } else if (u < 128) {
            out += c;
        } else if (QByteArray byte; Codec::encodeCp1252(QString(c), &byte)) {
            // The document's own code page first: every reader knows it, not all know Unicode escapes.
            out += QStringLiteral("\\'%1").arg(uchar(byte.at(0)), 2, 16, QLatin1Char('0'));
        } else {
            // RTF wants a signed 16-bit number here, so units from 32768 up turn negative: 65533
            // is written as -3. The question mark is what readers without Unicode show, and others
            // skip it.
            out += QStringLiteral("\\u%1?").arg(int(short(u)));
        }
    }
    return out;
}

// Writes the head with its font and colour tables first, since the body refers to them by number.
// Then each page follows as one anchor paragraph with the drawings and a row of positioned frames
// for texts and pictures.
void writeRtf(const Document& document, QIODevice& device, const DocumentInfo& info)
{
    // The font table lists each family once; sizes and styles are set per paragraph.
    QStringList families;
    QList<QRgb> colors{qRgb(0, 0, 0)};
    for (const FontEntry& f : document.fonts) {
        if (!families.contains(f.family))
            families.append(f.family);
        // The top byte is masked off, so colours that differ only in alpha share an entry. The
        // lookup for the font codes must mask in the same way to find them.
        if (!colors.contains(f.color & 0xFFFFFF))
            colors.append(f.color & 0xFFFFFF);
    }
    // One paper size holds for the whole file and comes from the first page. A document without
    // pages takes the measures of a default Page.
    const Page first = document.pages.empty() ? Page() : document.pages.front();
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (qsizetype i = 0; i < families.size(); ++i)
        head += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(rtfEscaped(families[i]));
    // The semicolon straight after colortbl makes entry 0 the automatic colour. The listed colours
    // therefore count from 1, which is why the font codes add 1 to the index.
    head += QLatin1String("}\n{\\colortbl;");
    for (const QRgb c : colors)
        head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    head += QLatin1String("}\n{\\info");
    // The creator goes into the comment field of the RTF information group.
    const std::pair<const char*, const QString*> infos[] = {{"title", &info.title},
                                                            {"author", &info.author},
                                                            {"subject", &info.subject},
                                                            {"keywords", &info.keywords},
                                                            {"doccomm", &info.creator}};
    for (const auto& [key, value] : infos)
        head += QStringLiteral("{\\%1 %2}").arg(QLatin1String(key), rtfEscaped(*value));
    // The margins are zero because frames and drawings are all measured from the edge of the page.
    head += QStringLiteral("}\n\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                .arg(tw(first.width))
                .arg(tw(first.height))
                .arg(first.width > first.height ? QStringLiteral("\\landscape") : QString());
    // Latin-1 loses nothing here, as rtfEscaped has already turned every letter beyond ASCII into
    // an escape.
    device.write(head.toLatin1());

    // Both lists run parallel to the document's fonts, so a text item's ref picks its codes and
    // its extent directly.
    std::vector<QString> fontCodes;
    std::vector<FontMap::Extent> extents;
    for (const FontEntry& f : document.fonts) {
        // RTF counts font sizes in half points: 11 points become \fs22, and 10.5 become \fs21.
        QString code = QStringLiteral("\\f%1\\fs%2\\cf%3")
                           .arg(families.indexOf(f.family))
                           .arg(std::lround(f.size * 2))
                           .arg(colors.indexOf(f.color & 0xFFFFFF) + 1);
        if (f.style & Bold)
            code += QLatin1String("\\b");
        if (f.style & Italic)
            code += QLatin1String("\\i");
        if (f.style & Underline)
            code += QLatin1String("\\ul");
        if (f.style & StrikeOut)
            code += QLatin1String("\\strike");
        // The closing blank ends the last control word. Without it a text starting with 5 after
        // \cf1 would be read as colour 15.
        fontCodes.push_back(code + QLatin1Char(' '));
        extents.push_back(FontMap::extent(f));
    }

    // Scaled pictures are kept by picture number and pixel size, so a logo repeated at one size on
    // many pages is scaled and encoded once. The returned reference holds only until the next
    // insertion, so it must be used at once.
    QHash<QString, QByteArray> pictureHex;
    auto pictureData = [&](int ref, double widthCm, double heightCm) -> const QByteArray& {
        // A box 2.54 cm wide gives 200 pixels. At least one pixel is kept, because a box rounded
        // to nothing would leave no picture to save.
        const int w = std::max(1, int(std::lround(widthCm / 2.54 * pictureDpi)));
        const int h = std::max(1, int(std::lround(heightCm / 2.54 * pictureDpi)));
        const QString key = QStringLiteral("%1:%2x%3").arg(ref).arg(w).arg(h);
        auto found = pictureHex.find(key);
        if (found == pictureHex.end()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The aspect ratio is ignored on purpose: the box already has the final shape, and the
            // stored pixels must fill it.
            document.pictures[ref].scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
            found = pictureHex.insert(key, QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                                                   .arg(w)
                                                   .arg(h)
                                                   .arg(tw(widthCm))
                                                   .arg(tw(heightCm))
                                                   .toLatin1() +
                                               png.toHex() + "}");
        }
        return *found;
    };

    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const Page& page = document.pages[p];
        // The page's anchor paragraph starts the page and holds its drawings; the frames after it stand on it.
        QString anchor = QStringLiteral("{\\pard\\plain%1\\fs2 ").arg(p > 0 ? QStringLiteral("\\pagebb") : QString());
        // Adds one shape to the anchor paragraph, placed from the page's edges. The corners may
        // come in any order, since position and size are taken from the smaller coordinates and
        // the absolute differences.
        auto drawing = [&](const QString& shape, double x1, double y1, double x2, double y2, int pen) {
            // A pen number beyond the table gets a line of 0.02 cm.
            const double penCm = pen < document.pens.size() ? document.pens[pen] : 0.02;
            const double left = std::min(x1, x2), top = std::min(y1, y2);
            QString d = QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt8192%1").arg(shape);
            // A line's end points are relative to its own box. From (5, 2) to (3, 4) the box
            // starts at (3, 2) and the points are (2, 0) and (0, 2), which keeps the direction of
            // the slope.
            if (shape == QLatin1String("\\dpline"))
                d += QStringLiteral("\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4")
                         .arg(tw(x1 - left))
                         .arg(tw(y1 - top))
                         .arg(tw(x2 - left))
                         .arg(tw(y2 - top));
            // No fill pattern is set, so a box does not cover what lies beneath it.
            d += QStringLiteral("\\dpx%1\\dpy%2\\dpxsize%3\\dpysize%4\\dplinew%5"
                                "\\dplinecor0\\dplinecog0\\dplinecob0\\dplinesolid\\dpfillpat0}\n")
                     .arg(tw(left))
                     .arg(tw(top))
                     .arg(tw(std::abs(x2 - x1)))
                     .arg(tw(std::abs(y2 - y1)))
                     .arg(tw(penCm));
            anchor += d;
        };
        for (const Item& item : page.items) {
            switch (item.kind) {
            case ItemKind::Line:
                drawing(QStringLiteral("\\dpline"), item.x1, item.y1, item.x2, item.y2, item.ref);
                break;
            case ItemKind::Frame:
                drawing(QStringLiteral("\\dprect"), item.x1, item.y1, item.x2, item.y2, item.ref);
                break;
            // The flags are bits for the sides: 1 left, 2 right, 4 top, 8 bottom. A value of 9
            // draws the left and the bottom side.
            case ItemKind::CellBox:
                if (item.flags & 1)
                    drawing(QStringLiteral("\\dpline"), item.x1, item.y1, item.x1, item.y2, item.ref);
                if (item.flags & 2)
                    drawing(QStringLiteral("\\dpline"), item.x2, item.y1, item.x2, item.y2, item.ref);
                if (item.flags & 4)
                    drawing(QStringLiteral("\\dpline"), item.x1, item.y1, item.x2, item.y1, item.ref);
                if (item.flags & 8)
                    drawing(QStringLiteral("\\dpline"), item.x1, item.y2, item.x2, item.y2, item.ref);
                break;
            case ItemKind::CheckBox:
                drawing(QStringLiteral("\\dprect"), item.x1, item.y1, item.x2, item.y2, item.ref);
                // The tick is two strokes that meet at one point. In a box of 1 cm at (2, 3) they
                // run from (2.2, 3.55) over (2.42, 3.78) to (2.82, 3.22); y grows downwards.
                if (item.flags == 1) {
                    const double w = item.x2 - item.x1, h = item.y2 - item.y1;
                    drawing(QStringLiteral("\\dpline"), item.x1 + 0.2 * w, item.y1 + 0.55 * h, item.x1 + 0.42 * w,
                            item.y1 + 0.78 * h, item.ref);
                    drawing(QStringLiteral("\\dpline"), item.x1 + 0.42 * w, item.y1 + 0.78 * h, item.x1 + 0.82 * w,
                            item.y1 + 0.22 * h, item.ref);
                }
                break;
            // Left for the second pass below, as their frames are paragraphs of their own and
            // cannot stand inside the anchor.
            case ItemKind::Text:
            case ItemKind::Picture: break;
            }
        }
        anchor += QLatin1String("\\par}\n");
        // The anchor must go out ahead of the frames, because its page break moves the text to the
        // new page they are placed on.
        device.write(anchor.toLatin1());

        QByteArray frames;
        for (const Item& item : page.items) {
            // The ref is checked here because pictureData uses it as an index without a check of
            // its own.
            if (item.kind == ItemKind::Picture && item.ref < document.pictures.size()) {
                // The position is measured from the page in both directions. The minus sign before
                // the height makes it exact; a plain number would be a least height that the
                // reader may stretch.
                frames += QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\fs2 ")
                              .arg(tw(item.x1))
                              .arg(tw(item.y1))
                              .arg(tw(item.x2 - item.x1))
                              .arg(tw(item.y2 - item.y1))
                              .toLatin1();
                frames += pictureData(item.ref, item.x2 - item.x1, item.y2 - item.y1);
                frames += "\\par\n";
            } else if (item.kind == ItemKind::Text && item.ref < document.fonts.size()) {
                const FontMap::Extent& e = extents[item.ref];
                QString frame;
                // Text turned to read upwards: x1 is its baseline, y1 its lower end and x2 its
                // length. With y1 at 10 and a length of 4 the frame starts at 5.7 and is 4.3 high,
                // so it still ends at 10 and the slack lies above.
                if (item.flags == 1) {
                    frame = QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\frmtxbtlr ")
                                .arg(tw(item.x1 - e.ascent))
                                .arg(tw(item.y1 - item.x2 - frameSlack))
                                .arg(tw(e.lineSpacing))
                                .arg(tw(item.x2 + frameSlack));
                } else {
                    // For level text x2 is the width, not a right edge, and y1 is the baseline, so
                    // the frame starts one ascent higher. A width of 4 gives a frame of 4.7.
                    frame = QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4 ")
                                .arg(tw(item.x1))
                                .arg(tw(item.y1 - e.ascent))
                                .arg(tw(item.x2 * 1.1 + frameSlack))
                                .arg(tw(e.lineSpacing));
                }
                frame += fontCodes[item.ref];
                frame += rtfEscaped(page.textOf(item));
                frame += QLatin1String("\\par\n");
                frames += frame.toLatin1();
            }
            // Passed on in portions, so that a page with many pictures does not gather wholly in
            // memory. The write after the loop takes what is left.
            if (frames.size() > 65536) {
                device.write(frames);
                frames.clear();
            }
        }
        device.write(frames);
    }
    // Word processors want the last paragraph outside any frame.
    device.write("\\pard\\plain\\fs2\\par\n");
    // Closes the group that the head opened with its first brace.
    device.write("}\n");
}

} // namespace Gobelinox::Print

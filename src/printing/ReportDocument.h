#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QtGlobal>
#include <vector>

// The finished pages of one printout. The canvas records them, the preview shows them and the writers turn them
// into files or printer pages. Fonts, pens and pictures live once in the document's tables and the pages refer to
// them by index, and a page keeps its texts in one string: a card print of 30,000 pages stays a few tens of
// megabytes.
namespace Gobelinox::Print {

// Style bits as the front-page fonts store them.
enum FontStyle : quint8
{
    Regular = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
    StrikeOut = 8,
};

// A font as a printout asks for it: by its documented name ("Arial", "Times New Roman", "Calibri"). Which
// installed font draws it is the font map's business, so that files keep the name the user knows.
struct FontEntry
{
    QString family;
    double size = 10; // points
    quint8 style = Regular;
    QRgb color = qRgb(0, 0, 0);

    bool operator==(const FontEntry&) const = default;
};

enum class ItemKind : quint8
{
    Text,     // left edge x1, baseline y1, width x2; the text's own slice of the page string
    Line,     // from (x1, y1) to (x2, y2), pen ref
    Frame,    // box outline (x1, y1)-(x2, y2), pen ref
    Picture,  // picture ref drawn into the box (x1, y1)-(x2, y2)
    CheckBox, // box (x1, y1)-(x2, y2), ticked when flags is 1, pen ref
    CellBox,  // the sides (flags: 1 left, 2 right, 4 top, 8 bottom) of a tab stop's cell (x1, y1)-(x2, y2), pen ref
};

// Text items: flags holds the turn in quarter turns counter-clockwise (0 or 1).
struct Item
{
    ItemKind kind = ItemKind::Text;
    quint8 flags = 0;
    quint16 ref = 0;                      // font, pen or picture index
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // centimetres from the page's top-left corner
    quint32 textStart = 0;
    quint32 textLength = 0;
};

struct Page
{
    float width = 21.0f; // centimetres
    float height = 29.7f;
    QString text;
    std::vector<Item> items;

    QStringView textOf(const Item& item) const { return QStringView(text).mid(item.textStart, item.textLength); }
};

class Document
{
public:
    QString title;
    QList<FontEntry> fonts;
    QList<float> pens; // line widths in centimetres
    QList<QImage> pictures;
    std::vector<Page> pages;

    int fontIndex(const FontEntry& font);
    int penIndex(float width);
    // The same picture (by Qt's cache key) is stored once, however often it is drawn.
    int pictureIndex(const QImage& picture);

    int pageCount() const { return int(pages.size()); }

private:
    QList<qint64> m_pictureKeys;
};

} // namespace Gobelinox::Print

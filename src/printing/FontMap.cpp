#include "printing/FontMap.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>

namespace Gobelinox::Print::FontMap {

namespace {

struct Substitute
{
    const char* documented;
    const char* installed;
};

// Liberation and Carlito share the widths of the fonts they stand in for; DejaVu Sans is the nearest we have to
// Tahoma and Verdana (it descends from the same Vera design) and is wider, so texts in it are cut a little sooner.
constexpr Substitute substitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
};

} // namespace

QString installedFamily(const QString& documentedName)
{
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker lock(&mutex);
    const auto found = known.constFind(documentedName);
    if (found != known.cend())
        return *found;
    QString family = documentedName;
    if (!QFontDatabase::hasFamily(documentedName)) {
        for (const Substitute& s : substitutes) {
            if (documentedName.compare(QLatin1String(s.documented), Qt::CaseInsensitive) == 0 &&
                QFontDatabase::hasFamily(QLatin1String(s.installed))) {
                family = QLatin1String(s.installed);
                break;
            }
        }
    }
    known.insert(documentedName, family);
    return family;
}

QFont paintFont(const FontEntry& entry, double dotsPerInch, double deviceLogicalDpi)
{
    QFont font(installedFamily(entry.family));
    font.setPointSizeF(entry.size * dotsPerInch / deviceLogicalDpi);
    font.setBold(entry.style & Bold);
    font.setItalic(entry.style & Italic);
    font.setUnderline(entry.style & Underline);
    font.setStrikeOut(entry.style & StrikeOut);
    // Widths must not depend on the device: hinting would snap glyphs to the screen's pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

namespace {

constexpr double measureDpi = 1200.0;

QFontMetricsF measuring(const FontEntry& entry)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(measureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(measureDpi / 0.0254));
        return image;
    }();
    return QFontMetricsF(paintFont(entry, measureDpi, device.logicalDpiY()), &device);
}

} // namespace

Extent extent(const FontEntry& entry)
{
    const QFontMetricsF metrics = measuring(entry);
    constexpr double cm = 2.54 / measureDpi;
    return {metrics.ascent() * cm, metrics.descent() * cm, metrics.lineSpacing() * cm};
}

double width(const FontEntry& entry, QStringView text)
{
    return measuring(entry).horizontalAdvance(text.toString()) * 2.54 / measureDpi;
}

} // namespace Gobelinox::Print::FontMap

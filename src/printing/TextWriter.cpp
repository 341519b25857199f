// Plain text: each page laid on a grid of 10 characters per inch and 6 lines per inch, pages ended by a form
// feed, UTF-8 with CR LF line ends as the office's editors expect.
#include "printing/ReportWriters.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Gobelinox::Print {

namespace {

constexpr double columnsPerCm = 10 / 2.54;
constexpr double rowsPerCm = 6 / 2.54;

struct Placed
{
    double y; // where the text's line lies, cm
    double x;
    QString text;
};

// Puts a text into its row at its column; where an earlier text already stands, one blank after it.
void place(QString& row, int column, const QString& text)
{
    column = std::max(column, 0);
    bool clash = false;
    for (int i = column; i < std::min<int>(row.size(), column + text.size()); ++i)
        clash = clash || row[i] != QLatin1Char(' ');
    if (clash) {
        int end = int(row.size());
        while (end > 0 && row[end - 1] == QLatin1Char(' '))
            --end;
        column = end + 1;
    }
    if (row.size() < column + text.size())
        row.resize(column + text.size(), QLatin1Char(' '));
    row.replace(column, text.size(), text);
}

} // namespace

void writeText(const Document& document, QIODevice& device)
{
    for (const Page& page : document.pages) {
        std::vector<Placed> placed;
        for (const Item& item : page.items) {
            if (item.kind == ItemKind::Text) {
                // A control character inside a text (a tab, a line break, a form feed typed into a remark) would
                // break the grid or the pages: it prints as a blank.
                QString text = page.textOf(item).toString();
                for (QChar& c : text) {
                    if (c.unicode() < 32)
                        c = QLatin1Char(' ');
                }
                // Turned text reads across at the place where it begins to rise.
                const double y = item.flags == 1 ? item.y1 - item.x2 : item.y1;
                placed.push_back({y, item.x1, text});
            } else if (item.kind == ItemKind::CheckBox) {
                placed.push_back({item.y2, item.x1, item.flags == 1 ? QStringLiteral("[X]") : QStringLiteral("[ ]")});
            }
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return std::lround(a.y * 100) != std::lround(b.y * 100) ? a.y < b.y : a.x < b.x;
        });
        // Lines closer than a sixth of an inch would share a row; each keeps its own and those below move down.
        QStringList rows;
        std::optional<long> lastLine;
        int lastRow = -1;
        for (const Placed& p : placed) {
            const long line = std::lround(p.y * 100);
            int row = lastRow;
            if (line != lastLine) {
                // A text above the page's top edge goes into its first row.
                row = std::max({int(std::floor(p.y * rowsPerCm)), lastRow + 1, 0});
                lastLine = line;
                lastRow = row;
            }
            while (rows.size() <= row)
                rows.append(QString());
            place(rows[row], int(std::lround(p.x * columnsPerCm)), p.text);
        }
        QString out;
        for (const QString& row : std::as_const(rows)) {
            QString trimmed = row;
            while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
                trimmed.chop(1);
            out += trimmed;
            out += QLatin1String("\r\n");
        }
        out += QLatin1Char('\f');
        device.write(out.toUtf8());
    }
}

} // namespace Gobelinox::Print

#pragma once

#include "printing/ReportCanvas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TdmMain;

// "Pokalliste" and "Pokalskilte": every trophy of the show with its winner, sex count, breed and points, as a list
// and as signs to put up with the trophies. The sign layout (slots, frame, heading, the turned word, the animal
// table) is shared with the honour-prize signs.
namespace Gobelinox::Print {

struct TrophyListOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
    // The club header and the show title on each page. The combined prints always print them; a list without
    // them can follow another list on the same page.
    bool withHeader = true;
};

struct TrophySignOptions
{
    bool fourPerPage = false; // "Udskriv 4 stk. pr. side"; else "Udskriv 2 stk. pr. side"
    bool frame = true;        // "Vis ramme"
    bool verticalText = true; // "Udskriv lodret tekst"; never on the small signs
};

PageSetup trophyListPageSetup(const TrophyListOptions& options = {});
// A4 portrait for two signs a page, landscape for four; margins 1.5 cm.
PageSetup trophySignPageSetup(const TrophySignOptions& options = {});

// Draws the list, trophies in their order.
void printTrophyList(Canvas& canvas, TdmMain& dm, const TrophyListOptions& options);

// Draws a sign per trophy. A number of a large sign's catalogue-number list without its animal or its point
// record gets an error dialog naming it; every sign is still gone through, so each faulty number is reported,
// and then the canvas is aborted: no pages at all.
void printTrophySigns(Canvas& canvas, TdmMain& dm, const TrophySignOptions& options);

// The trophy's breed text: the breed and ", " and the variant when they are found, else the stored keys.
QString trophyBreedText(TdmMain& dm, const QString& raceKey, const QString& variantKey);

namespace Signs {

// Where sign `slot` (0 .. per page - 1) lies on the sheet, in cm from the page's top-left corner.
struct Slot
{
    double left = 0, top = 0, width = 0, height = 0;
};
Slot slot(int slot, bool fourPerPage, double pageWidth, double pageHeight);

// A catalogue-number list as typed ("12;15/18", "1,2,3", "15-17-18"): the pieces between ",", ";", "/" and "-",
// each read as the leading integer of its text. A piece with nothing but blanks is no number.
std::vector<int> splitNumbers(const QString& numbers);

// The largest size of 20, 18, ... 10 at which `widthAt` (the text's width at a size) fits `stopWidth`; 10 when it
// fits at none.
double fittedNameSize(const std::function<double(double size)>& widthAt, double stopWidth);

// What the trophy signs and the honour-prize signs share: the slots on the sheet, the frame, the heading with the
// club, show and dates, the turned word, the label rows and the table of animals.
class Painter
{
public:
    // `word` is the turned word of the large signs; empty, or with four signs a page, there is none.
    Painter(Canvas& canvas, TdmMain& dm, bool fourPerPage, bool frame, bool verticalText, const QString& word);

    // Starts sign number `index` (from 0): a new page when it opens a sheet, its section, no stops, bold off and
    // the frame.
    void begin(int index);
    bool large() const { return !m_four; }
    // The large sign's shift: 0 with the turned word, else 1.4 cm to the left.
    double shift() const { return m_word.isEmpty() ? -1.4 : 0.0; }
    double left() const { return m_slot.left; }
    double top() const { return m_slot.top; }

    // The logo (and on the large sign the turned word), the heading stop in the heading's size, and the club,
    // the show, the dates and an empty line in it.
    void heading();
    // The heading stop's width.
    double headingWidth() const;
    // A text in the heading stop on a line of its own, in Times New Roman of the size.
    void headingLine(const QString& text, double size);
    // The two label stops from `left`: 2 cm and 9 cm.
    void labelStops(double left);
    // The label in regular type, the value in bold, then the next line.
    void labelRow(const QString& label, const QString& value);
    // The boxed table of animals below the labels: Times New Roman 10, its header row in bold.
    void tableHeader();
    void tableRow(const QString& number, const QString& sex, const QString& leftEar, const QString& rightEar,
                  const QString& points);
    void totalRow(const QString& points);
    // Back to the page's margins.
    void end();

private:
    void turnedWord(double left, double top, double width, double height);

    Canvas& c;
    bool m_four;
    bool m_frame;
    QString m_word;
    QString m_club, m_show, m_dates, m_logo;
    bool m_hasLogo = false;
    Slot m_slot;
};

} // namespace Signs

} // namespace Gobelinox::Print

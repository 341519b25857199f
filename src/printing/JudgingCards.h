#pragma once

#include "printing/ReportCanvas.h"

#include <QString>

class TdmMain;

// The judging cards: one card per animal in catalogue-number order, blank for the judges or filled in as the
// herd book's copy.
namespace Gobelinox::Print {

enum class CardPaper
{
    A5,    // "Udskriv som A5": one card fills an A5 page
    A4Two, // "Udskriv som A4 (2 per side)"
};

struct JudgingCardOptions
{
    CardPaper paper = CardPaper::A5;
    bool herdBook = false; // "Udskriv til stambogen"
};

struct JudgingCardRun
{
    int cards = 0;   // cards drawn
    QString stopped; // the message that ended the run early; empty when every animal got its card
};

PageSetup judgingCardPageSetup(const JudgingCardOptions& options);

// Draws the cards. An animal whose breed, variant or scoring scheme cannot be found ends the run with a message
// (through the message dialogs); the cards before it stay. Reads the data module's rows without moving any of
// its datasets.
JudgingCardRun printJudgingCards(Canvas& canvas, TdmMain& dm, const JudgingCardOptions& options);

} // namespace Gobelinox::Print

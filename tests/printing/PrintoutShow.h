#pragma once

#include "PrintShow.h"

#include "prizes/PrizeRun.h"

#include <QMap>
#include <QString>

// The one small show every printout is tried on, judged and with its prizes computed: three exhibitors (Ida Ødegaard
// a youth member, Åse Holm with no animals), 25 animals in two breeds (Belgisk Kæmpe in Vildtgrå and Mørkgrå,
// Hermelin in Sort) and two pets, in classes A, B, D, G, Q and S, numbered 1-25 in catalogue order. Every animal that
// came has points; animal 5 did not come and has none; animal 6 is for sale without a price, 15, 24 and 25 with one.
// The prize table is the real computation's, in two competition groups: class A (Berg's three Vildtgrå males as a
// male group led by 2, singles) and B, D and G (the doe with litter 9, the elite group led by 10, singles); the
// trophies are "1,2,3", "4" and "12;15/18" as typed.
class PrintoutShow : public PrintShow
{
public:
    PrintoutShow();

    // The exhibitors' keys.
    QString berg, ida, holm;
    // Catalogue numbers under the fixture's names for them ("IM", "SalgUdenPris", "G1" ...).
    QMap<QString, int> numbers;
    // What the prize computation did; the show's prize table holds its rows.
    Gobelinox::Prizes::PrizeRunResult prizes;

    static constexpr int kAnimals = 25;
    // The day the prizes were computed on.
    static QDate prizeDay() { return QDate(2025, 1, 12); }
};

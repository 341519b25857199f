#pragma once

#include <QString>
#include <QStringList>

namespace Gobelinox::Data {

class Dataset;

// The fourteen class letters of a show, in the order the class boxes list them.
const QStringList& showClassLetters();

// The letters of the classes the show record has open (KlasseA … KlasseS of its current row), in list order.
QStringList openClassLetters(Dataset& skue);

// Why a class text cannot be an animal's class; empty when it can. The text is taken as it will be stored,
// trimmed. Its letter is compared in either case ("s" is a class of its own to the numbering, so the case is
// kept as written), and must be one of the open classes; a show with no class open yet (its participants are
// fetched before it is set up) takes any of the fourteen letters.
QString classTextProblem(const QString& klasse, const QStringList& openClasses);

// One line for each animal of the show whose stored class is none of the open classes (or holds a blank), in
// catalogue-number order: such an animal is numbered and printed but gets no prize.
QStringList animalsOutsideTheClasses(const Dataset& animals, const QStringList& openClasses);

} // namespace Gobelinox::Data

#pragma once

#include "data/dataset/FieldDef.h"

#include <QVector>

// The stored columns of each table, as the datasets hold them.
namespace Gobelinox::Data::Schema {

QVector<FieldDef> skue();
QVector<FieldDef> forening();
QVector<FieldDef> dommere();
QVector<FieldDef> udstiller();
QVector<FieldDef> dyr();
QVector<FieldDef> point();
QVector<FieldDef> praemie();
QVector<FieldDef> pokal();
QVector<FieldDef> gruppe();
QVector<FieldDef> racer();
QVector<FieldDef> racePoint();
QVector<FieldDef> varlist();
QVector<FieldDef> variant(); // with the joined, read-only "Variant" of the variant list
QVector<FieldDef> medlem();

// The class letters with a priority and a minimum, and those with a youth minimum and a fee (all but S).
extern const QStringList kClassLetters;    // A B C D E F G H I K L M
extern const QStringList kFeeClassLetters; // the twelve and Q
// The 28 judging categories of a scheme, in column order, and the 22 counted in its total.
extern const QStringList kSchemeCategories;
extern const QStringList kSchemeTotalCategories;

} // namespace Gobelinox::Data::Schema

#pragma once

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "entries/DyrRules.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <functional>

// Shared steps of the window tests: a show with its classes open, exhibitors and animals put in through the
// datasets, and answering a modal window from inside its own event loop.
namespace EntryTest {

using namespace Gobelinox::Data;

inline void openAllClasses(TdmMain& dm)
{
    dm.cdsSkue.first();
    dm.cdsSkue.edit();
    for (const QString& letter : Gobelinox::Entries::classLetters())
        dm.cdsSkue.field(QStringLiteral("Klasse") + letter).setBoolean(true);
    dm.cdsSkue.post();
}

inline QString breedKey(TdmMain& dm, const QString& name)
{
    const RecordPtr r = dm.cdsRacer.lookup(QStringLiteral("Race"), name);
    return r ? r->values.value(dm.cdsRacer.fieldIndex("Uniquekey")).toString() : QString();
}

// The list entry's key that an animal stores for the breed's variant of that name.
inline QString variantKey(TdmMain& dm, const QString& breed, const QString& variant)
{
    const QString race = breedKey(dm, breed);
    for (const RecordPtr& r : dm.cdsVariant.store()->records()) {
        if (r->values.value(dm.cdsVariant.fieldIndex("RaceUQ")).toString() == race &&
            dm.cdsVariant.valueOf(*r, dm.cdsVariant.fieldIndex("Variant")).toString() == variant)
            return r->values.value(dm.cdsVariant.fieldIndex("VariantUQ")).toString();
    }
    return QString();
}

inline void addExhibitor(TdmMain& dm, const QString& last, const QString& first, bool youth = false)
{
    Dataset& ds = dm.cdsUdstiller;
    ds.append();
    ds.field(QStringLiteral("Efternavn")).setValue(last);
    ds.field(QStringLiteral("Fornavn")).setValue(first);
    ds.field(QStringLiteral("Adresse")).setValue(QStringLiteral("Vejen 1"));
    ds.field(QStringLiteral("Postnr")).setValue(QStringLiteral("5000"));
    ds.field(QStringLiteral("By")).setValue(QStringLiteral("Odense"));
    ds.field(QStringLiteral("Ungdomsmedlem")).setBoolean(youth);
    ds.post();
}

inline void addAnimal(TdmMain& dm, const QString& klasse, const QString& breed = QStringLiteral("Belgisk Kæmpe"),
                      const QString& variant = QStringLiteral("Vildtgrå"))
{
    Dataset& ds = dm.cdsDyr;
    ds.append();
    ds.field(QStringLiteral("RaceUQ")).setValue(breedKey(dm, breed));
    ds.field(QStringLiteral("Variant")).setValue(variantKey(dm, breed, variant));
    ds.field(QStringLiteral("Klasse")).setValue(klasse);
    ds.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
    ds.post();
}

// Runs `act` on the next modal window of type T once it is showing (from inside its event loop).
template <typename T> void whenModal(std::function<void(T*)> act, int attempts = 200)
{
    QTimer::singleShot(10, qApp, [act, attempts] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(w);
            return;
        }
        if (attempts > 0)
            whenModal<T>(act, attempts - 1);
    });
}

// Chooses an entry of a combo box as the user does.
inline void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace EntryTest

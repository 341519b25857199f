#pragma once

#include "ShowFixture.h"

#include "data/dataset/Dataset.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>

// A small show for the printouts, built on a real show database: a class Q group, the two litter groups "Hun med
// unger" and "Ungdyrsgruppe" (added to the standard here, as the shipped one has neither), a sale-class animal, a
// youth member, an animal that did not come, a priced animal and a variant whose first animal has no points.
class PrintShow
{
public:
    PrintShow();

    TdmMain& dm() { return m_show.dm(); }
    ShowFixture& fixture() { return m_show; }

    using Fill = std::function<void(Gobelinox::Data::Dataset&)>;
    QString groupKey(const QString& name);
    QString breedKey(const QString& name);
    QString listKey(const QString& variant);
    QString addGroup(const QString& name, int sortering, bool classQ);
    QString addBreed(const QString& groupKey, const QString& name);
    void addVariant(const QString& breedKey, const QString& listKey);
    void addScheme(const QString& breedKey, const QMap<QString, int>& maxima);
    QString addExhibitor(const QString& last, const QString& first, const QString& town, const Fill& fill = {});
    QString addAnimal(const QString& exhibitor, const QString& breed, const QString& variant, const QString& klasse,
                      int number, const Fill& fill = {});
    void addPoints(int number, const Fill& fill);
    void editExhibitor(const QString& key, const Fill& fill);
    QString judgeKey() const { return m_judge; }

    // The show's animals under their names in the fixture.
    QMap<QString, QString> animals;

protected:
    struct Bare
    {
    };
    // The show record, the club and the judge only, for a fixture that brings its own exhibitors and animals.
    explicit PrintShow(Bare);

private:
    ShowFixture m_show;
    QString m_judge;
    int m_sortering = 1;
};
